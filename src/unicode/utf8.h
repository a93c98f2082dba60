#pragma once
#include <cstddef>
#include <cstdint>

namespace brantle {

// True at start; cleared for the rest of the run by the first byte sequence
// that is not UTF-8. Where it is false, one byte is one character.
extern bool textIsUTF8;

// Reads one code point at *cursor and advances the cursor past it; clears
// valid on an invalid sequence (and then returns the first byte).
int32_t decodeUTF8(const char*& cursor, bool& valid);

// First code point of text under textIsUTF8 (the raw first byte when it is false).
int32_t firstCodePoint(const char* text);

// Decodes the code points that end within the first byteLength bytes; writes
// a 0 after them and returns how many were stored. out needs byteLength + 1 entries.
int utf8ToCodePoints(int32_t* out, const char* text, size_t byteLength);

// Simple upper-case mapping of Unicode 6.0.0.
int32_t toUpperCodePoint(int32_t c);
bool isNotLowercase(int32_t c);
// True when the code points beginning in the first byteLength bytes (0: up to
// the NUL) are valid UTF-8 and none of them has an upper-case form.
bool hasNoLowercase(const char* text, size_t byteLength);

// Upper-cases text into a module-owned buffer valid until the next call.
// count: in, bytes to convert (0 = no limit beyond the buffer); out, bytes written.
const char* toUpperText(const char* text, size_t& count, size_t sizeHint);

// Packed range table: word 0 = start | length << 21; word 1 = kind | delta << 2.
struct upperCaseEntry {
    uint32_t word0;
    uint32_t word1;
};
extern const upperCaseEntry upperCaseTable[];
extern const int upperCaseTableSize;  // entries including the end marker

}  // namespace brantle

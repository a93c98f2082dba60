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

// Decodes the code points that end within the first byteLength bytes (up to a
// NUL); writes a 0 after them and returns how many were stored. out needs
// byteLength + 1 entries. Nothing at or after byteLength is read unless a
// sequence that starts before it runs on (see below).
int utf8ToCodePoints(int32_t* out, const char* text, size_t byteLength);

// Simple upper-case mapping of Unicode 6.0.0.
int32_t toUpperCodePoint(int32_t c);
bool isNotLowercase(int32_t c);
// True when the code points beginning in the first byteLength bytes (0: up to
// the NUL) are valid UTF-8 and none of them has an upper-case form.
bool hasNoLowercase(const char* text, size_t byteLength);

// Upper-cases text into a module-owned buffer valid until the next call (text
// may be the previous result). count: in, bytes to convert (0 = up to the
// NUL); out, bytes written. sizeHint: expected length; the buffer grows when
// the text or its capitals are longer.
const char* toUpperText(const char* text, size_t& count, size_t sizeHint);

// With a byte length, a character whose lead byte lies within the length is
// decoded whole, so when the last one is cut short by the length the bytes
// behind it are read until a byte that is no continuation byte (at most five).
// Callers must keep those bytes readable, e.g. by passing text that lies in a
// NUL-terminated block. Text that ends on a character boundary at the length
// is never read beyond it.

// Packed range table: word 0 = start | length << 21; word 1 = kind | delta << 2.
struct upperCaseEntry {
    uint32_t word0;
    uint32_t word1;
};
extern const upperCaseEntry upperCaseTable[];
extern const int upperCaseTableSize;  // entries including the end marker

}  // namespace brantle

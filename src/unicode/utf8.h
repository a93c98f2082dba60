#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "brantle/textMode.h"

namespace brantle {

// Reads one code point at *cursor and advances the cursor past it; clears
// valid on an invalid sequence (and then returns the first byte, the cursor
// one byte on). Lead bytes of five- and six-byte forms are read as such.
int32_t decodeUTF8(const char*& cursor, bool& valid);

// How text[0, length) decodes as decodeUTF8 reads it, a sequence that runs
// past the length counting as invalid. A NUL byte is a character of its own.
enum class utf8Form { invalid, overLong, canonical };
utf8Form classifyUTF8(const char* text, size_t length);
inline bool isValidUTF8(const char* text, size_t length) {
    return classifyUTF8(text, length) != utf8Form::invalid;
}

// Writes the one- to four-byte form of c (at most 0x10FFFF); returns its length.
int encodeUTF8(int32_t c, char* out);
// Appends the UTF-8 form of a code point (0 to U+10FFFF).
void appendUTF8(std::string& out, int32_t codePoint);

// The bytes of the sequence that lead byte b opens in text that decodeUTF8
// reads as valid (1 for ASCII and for bytes that open no sequence).
size_t utf8SequenceLength(unsigned char b);

// Strict UTF-8, for text that arrives in pieces (running text): a sequence
// may be cut by the end of the bytes at hand, which is told apart from one
// that is wrong. Stricter than decodeUTF8, which reads the word lists and
// rule files as training has always read them.
enum class sequenceStatus { complete, incomplete, invalid };

// Reads the sequence at bytes[0] (available > 0). complete: codePoint and
// length are set; incomplete: the available bytes are a valid start of a
// longer sequence; invalid: bytes[0] starts no valid sequence (overlong
// forms, surrogates and values beyond U+10FFFF included).
sequenceStatus readSequence(const char* bytes, size_t available, int32_t& codePoint, size_t& length);

// First character of text: its code point in UTF-8 mode (the first byte of an
// invalid sequence), its first byte in byte mode.
int32_t firstCodePoint(const char* text, textMode mode);

// Decodes the code points that end within the first byteLength bytes (up to a
// NUL); writes a 0 after them and returns how many were stored. out needs
// byteLength + 1 entries. valid is cleared at an invalid sequence. Nothing at
// or after byteLength is read unless a sequence that starts before it runs on
// (see below).
int utf8ToCodePoints(int32_t* out, const char* text, size_t byteLength, bool& valid);

// Simple upper-case mapping of Unicode 6.0.0.
int32_t toUpperCodePoint(int32_t c);
bool isNotLowercase(int32_t c);
// True when the code points beginning in the first byteLength bytes (0: up to
// the NUL) are valid UTF-8 and none of them has an upper-case form.
bool hasNoLowercase(const char* text, size_t byteLength);

// The capitals of text[0, count) (count 0: up to the NUL; a NUL within count
// ends the text too). From the first sequence that is not UTF-8 on, the
// bytes are copied as they are.
std::string toUpperText(const char* text, size_t count);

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

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace brantle {

// Strict UTF-8 for text that arrives in pieces: a sequence may be cut by the
// end of the bytes at hand, which is told apart from one that is wrong.
enum class sequenceStatus { complete, incomplete, invalid };

// Reads the sequence at bytes[0] (available > 0). complete: codePoint and
// length are set; incomplete: the available bytes are a valid start of a
// longer sequence; invalid: bytes[0] starts no valid sequence (overlong
// forms, surrogates and values beyond U+10FFFF included).
sequenceStatus readSequence(const char* bytes, size_t available, int32_t& codePoint, size_t& length);

// Appends the UTF-8 form of a code point (0 to U+10FFFF).
void appendUTF8(std::string& out, int32_t codePoint);

}  // namespace brantle

/*
 * Decodes one sequence from a buffer that may end in the middle of it, and appends a code point to
 * a string as one to four bytes. The lead byte fixes the length and the range of the second byte,
 * so the assembled value needs no check of its own. The output arguments are written only when the
 * result is complete.
 */
#include "unicode/utf8Sequence.h"

namespace brantle {

sequenceStatus readSequence(const char* bytes, size_t available, int32_t& codePoint, size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
        codePoint = lead;
        length = 1;
        return sequenceStatus::complete;
    }
    size_t n;
    uint32_t value;
    // The smallest value and the range of the second byte exclude overlong
    // forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        // ED 9F BF is 0xD7FF, the last value before the surrogates; ED A0 80 would be 0xD800, the
        // first of them.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        value = lead & 0x07;
        // F0 8F BF BF would be 0xFFFF, which three bytes can hold.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return sequenceStatus::invalid;
    }
    for (size_t i = 1; i < n; ++i) {
        // Bytes at hand are judged before the lack of more is reported: E2 82 alone is incomplete,
        // but E2 41 is invalid at once, so a caller does not wait for bytes that could not help.
        if (i >= available) return sequenceStatus::incomplete;
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        const unsigned char from = i == 1 ? low : 0x80;
        const unsigned char to = i == 1 ? high : 0xBF;
        if (b < from || b > to) return sequenceStatus::invalid;
        value = value << 6 | (b & 0x3F);
    }
    codePoint = static_cast<int32_t>(value);
    length = n;
    return sequenceStatus::complete;
}

void appendUTF8(std::string& out, int32_t codePoint) {
    const uint32_t u = static_cast<uint32_t>(codePoint);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | u >> 6);
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | u >> 12);
        out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | u >> 18);
        out += static_cast<char>(0x80 | (u >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace brantle

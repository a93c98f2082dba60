/*
 * Copies valid UTF-8 sequences whole and escapes other bytes one at a time. After a bad byte the
 * scan goes on at the very next one, so the bytes C3 41 become \xC3 followed by A.
 */
#include "base/printable.h"

#include <cstdio>

namespace brantle {

namespace {

// The length of the valid UTF-8 sequence at text[at] of two to four bytes,
// or 0 (no overlong forms, no surrogates, nothing above U+10FFFF).
size_t sequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    // Bytes 80 to BF only continue a sequence, and C0 and C1 could only start overlong forms, so a
    // lead below C2 gives 0.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80) return 0;
    // For four leads the second byte decides: E0 below A0 and F0 below 90 are overlong, ED from A0
    // is a surrogate, and F4 from 90 lies above U+10FFFF.
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) >= 0xA0) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;
    return length;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t') {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02X", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
            ++at;
            continue;
        }
        const size_t length = sequenceLength(text, at);
        if (length > 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
            ++at;
        }
    }
    return out;
}

}  // namespace brantle

#include "unicode/utf8.h"

#include <cstring>

namespace brantle {

namespace {

constexpr int32_t highestCodePoint = 0x10FFFF;

int32_t entryStart(const upperCaseEntry& e) { return static_cast<int32_t>(e.word0 & 0x1FFFFF); }
int32_t entryLength(const upperCaseEntry& e) { return static_cast<int32_t>(e.word0 >> 21); }
uint32_t entryKind(const upperCaseEntry& e) { return e.word1 & 3; }

// A stored 0xFFFE0 has bit 0x80000 set and becomes 0xFFFE0 - 0x100000 = -32, the step from 'a'
// (97) to 'A' (65).
int32_t entryDelta(const upperCaseEntry& e) {
    int32_t delta = static_cast<int32_t>((e.word1 >> 2) & 0xFFFFF);
    return (delta & 0x80000) ? delta - 0x100000 : delta;  // 20-bit two's complement
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// A NUL is returned as 0 with the cursor already past it, so a caller must stop at 0 and not
// decode again.
int32_t decodeUTF8(const char*& cursor, bool& valid) {
    const unsigned char b = static_cast<unsigned char>(*cursor++);
    if (b < 0x80) return b;  // 0 (end of text) included
    if (b < 0xC0 || b >= 0xFE) {
        valid = false;
        return b;
    }
    const int n = b >= 0xFC ? 6 : b >= 0xF8 ? 5 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // The shift leaves the payload bits of the lead byte: 0x1F for n = 2, 0x0F for n = 3, down to
    // 0x01 for n = 6.
    uint32_t value = b & (0x7Fu >> n);
    // The continuation bytes are read through a copy, so that a failure leaves the cursor just one
    // byte past the lead and decoding can resume there.
    const char* p = cursor;
    for (int i = 1; i < n; ++i, ++p) {
        // A NUL is no continuation byte, so this never reads past the terminator.
        const unsigned char next = static_cast<unsigned char>(*p);
        if (!isContinuation(next)) {
            valid = false;
            return b;
        }
        value = value << 6 | (next & 0x3F);
    }
    // Other over-long forms pass: E0 82 80 is read as 0x80, which classifyUTF8 reports as
    // overLong.
    if (value < 0x80) {  // over-long ASCII, e.g. C0 80 hiding a NUL
        valid = false;
        return b;
    }
    cursor = p;
    return static_cast<int32_t>(value);
}

utf8Form classifyUTF8(const char* text, size_t length) {
    utf8Form result = utf8Form::canonical;
    size_t i = 0;
    while (i < length) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            // Runs of ASCII are passed eight bytes at a time.
            for (uint64_t eight; i + 8 <= length; i += 8) {
                std::memcpy(&eight, text + i, 8);
                if (eight & 0x8080808080808080u) break;
            }
            continue;
        }
        // Most letters beyond ASCII take two bytes, which from 0xC2 on are
        // canonical whenever a continuation byte follows.
        if (b >= 0xC2 && b < 0xE0 && i + 1 < length && isContinuation(static_cast<unsigned char>(text[i + 1]))) {
            i += 2;
            continue;
        }
        if (b < 0xC0 || b >= 0xFE) return utf8Form::invalid;
        const size_t n = b >= 0xFC ? 6 : b >= 0xF8 ? 5 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (n > length - i) return utf8Form::invalid;
        uint32_t value = b & (0x7Fu >> n);
        for (size_t k = 1; k < n; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(next)) return utf8Form::invalid;
            value = value << 6 | (next & 0x3F);
        }
        if (value < 0x80) return utf8Form::invalid;
        // The smallest value that needs n bytes: 0x800, 0x10000, ...
        if (n > 2 && value < (1u << (5 * n - 4))) result = utf8Form::overLong;
        i += n;
    }
    return result;
}

// The caller provides room for four bytes. Surrogates are not refused, just written in three bytes
// like their neighbours. For example, 0x20AC gives 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is
// E2 82 AC.
int encodeUTF8(int32_t c, char* out) {
    const auto u = static_cast<uint32_t>(c);
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    if (u < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (u >> 12));
        out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (u & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | ((u >> 18) & 0x07));
    out[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (u & 0x3F));
    return 4;
}

void appendUTF8(std::string& out, int32_t codePoint) {
    char encoded[4];
    out.append(encoded, static_cast<size_t>(encodeUTF8(codePoint, encoded)));
}

size_t utf8SequenceLength(unsigned char b) {
    if (b < 0xC0 || b >= 0xFE) return 1;
    size_t n = 0;
    // Each shift drops one leading 1 bit, so 0xE2 (11100010) gives 3. The test above keeps out FE
    // and FF, which would count 7 and 8.
    while (b & 0x80) {
        ++n;
        b = static_cast<unsigned char>(b << 1);
    }
    return n;
}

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
    // C0 and C1 are left out because two bytes starting with them could only spell values below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        value = lead & 0x0F;
        // E0 9F BF would be 0x7FF, which fits in two bytes, so the second byte starts at A0.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        // F4 8F BF BF is 0x10FFFF, and a second byte of 90 would already go beyond it.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return sequenceStatus::invalid;
    }
    for (size_t i = 1; i < n; ++i) {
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

int32_t firstCodePoint(const char* text, textMode mode) {
    if (mode == textMode::bytes) return static_cast<unsigned char>(*text);
    const char* cursor = text;
    bool valid = true;
    return decodeUTF8(cursor, valid);
}

int utf8ToCodePoints(int32_t* out, const char* text, size_t byteLength, bool& valid) {
    // A code point that starts at byteLength or later cannot end within it,
    // so decoding stops there without looking at the bytes behind the text.
    const char* cursor = text;
    int count = 0;
    while (static_cast<size_t>(cursor - text) < byteLength) {
        // An invalid byte is stored as its own value and decoding goes on after it; the caller
        // learns of it through valid alone.
        const int32_t c = decodeUTF8(cursor, valid);
        // With C3 A9 and a byteLength of 1 the cursor ends at 2, so the character is dropped and
        // count stays 0.
        if (c == 0 || static_cast<size_t>(cursor - text) > byteLength) break;
        out[count++] = c;
    }
    out[count] = 0;
    return count;
}

int32_t toUpperCodePoint(int32_t c) {
    // The last entry only marks where the table ends. Any c from its start on returns early, which
    // is what guarantees that the scan below stops.
    const upperCaseEntry& endMarker = upperCaseTable[upperCaseTableSize - 1];
    if (c > highestCodePoint || c < entryStart(upperCaseTable[0]) || c >= entryStart(endMarker))
        return c;
    int i = 1;
    while (entryStart(upperCaseTable[i]) <= c) ++i;  // the end marker stops the scan
    const upperCaseEntry& e = upperCaseTable[i - 1];
    const int32_t offset = c - entryStart(e);
    // The stored length is the offset of the last code point in the range, so an offset equal to
    // it still belongs to the range.
    if (offset > entryLength(e)) return c;
    // In ranges of kind 2 only every second code point has a capital: offsets 0, 2, 4 are shifted
    // by the delta, offsets 1, 3, 5 stay as they are.
    if (entryKind(e) == 2 && offset % 2 != 0) return c;
    return c + entryDelta(e);
}

// Digits, punctuation and letters without a capital count as not lowercase too.
bool isNotLowercase(int32_t c) { return toUpperCodePoint(c) == c; }

bool hasNoLowercase(const char* text, size_t byteLength) {
    bool valid = true;
    const char* cursor = text;
    for (;;) {
        if (byteLength > 0 && static_cast<size_t>(cursor - text) >= byteLength) return true;
        const int32_t c = decodeUTF8(cursor, valid);
        if (c == 0) return true;
        if (!valid) return false;
        if (toUpperCodePoint(c) != c) return false;
    }
}

std::string toUpperText(const char* text, size_t count) {
    // With a count, exactly that many bytes (or up to a NUL); without, up to the NUL.
    const size_t length = count > 0 ? count : std::strlen(text);
    // Looking for a NUL first matters when a count is given, since decodeUTF8 would read a NUL
    // inside it as an ordinary character.
    const void* nul = std::memchr(text, '\0', length);
    const char* const end = nul ? static_cast<const char*>(nul) : text + length;
    std::string out;
    out.reserve(static_cast<size_t>(end - text));
    const char* cursor = text;
    bool valid = true;
    while (cursor < end) {
        // The start is kept so that the original bytes can be copied when the decoded value cannot
        // be used.
        const char* start = cursor;
        const int32_t c = decodeUTF8(cursor, valid);
        if (!valid) {
            // Not UTF-8: the rest goes through byte for byte.
            out.append(start, end);
            break;
        }
        if (c > highestCodePoint) {
            // No 4-byte form holds every such value, and none has a capital:
            // keep the bytes as they were.
            out.append(start, cursor);
            continue;
        }
        char encoded[4];
        // The capital may take a different number of bytes, and an over-long sequence comes out in
        // its shortest form.
        out.append(encoded, static_cast<size_t>(encodeUTF8(toUpperCodePoint(c), encoded)));
    }
    return out;
}

}  // namespace brantle

#include "unicode/utf8.h"

#include <cstring>
#include <memory>

namespace brantle {

bool textIsUTF8 = true;

namespace {

constexpr int32_t highestCodePoint = 0x10FFFF;

int32_t entryStart(const upperCaseEntry& e) { return static_cast<int32_t>(e.word0 & 0x1FFFFF); }
int32_t entryLength(const upperCaseEntry& e) { return static_cast<int32_t>(e.word0 >> 21); }
uint32_t entryKind(const upperCaseEntry& e) { return e.word1 & 3; }

int32_t entryDelta(const upperCaseEntry& e) {
    int32_t delta = static_cast<int32_t>((e.word1 >> 2) & 0xFFFFF);
    return (delta & 0x80000) ? delta - 0x100000 : delta;  // 20-bit two's complement
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

size_t encodedLength(int32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

void encode(int32_t c, char* out) {
    const uint32_t u = static_cast<uint32_t>(c);
    switch (encodedLength(c)) {
        case 1:
            out[0] = static_cast<char>(u);
            break;
        case 2:
            out[0] = static_cast<char>(0xC0 | u >> 6);
            out[1] = static_cast<char>(0x80 | (u & 0x3F));
            break;
        case 3:
            out[0] = static_cast<char>(0xE0 | u >> 12);
            out[1] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
            out[2] = static_cast<char>(0x80 | (u & 0x3F));
            break;
        default:
            out[0] = static_cast<char>(0xF0 | u >> 18);
            out[1] = static_cast<char>(0x80 | (u >> 12 & 0x3F));
            out[2] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
            out[3] = static_cast<char>(0x80 | (u & 0x3F));
            break;
    }
}

// Result of toUpperText: one heap block, doubled when a character does not fit
// with the terminator behind it.
struct upperBuffer {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    size_t used = 0;

    explicit upperBuffer(size_t initial) : data(new char[initial]), size(initial) {}

    void makeRoom(size_t extra) {
        if (used + extra + 1 <= size) return;
        size_t grown = size;
        while (used + extra + 1 > grown) grown = grown ? grown * 2 : 4;
        std::unique_ptr<char[]> block(new char[grown]);
        std::memcpy(block.get(), data.get(), used);
        data = std::move(block);
        size = grown;
    }

    void append(const char* bytes, size_t n) {
        makeRoom(n);
        std::memcpy(data.get() + used, bytes, n);
        used += n;
    }
};

// Static storage, so the last result is released at program end.
std::unique_ptr<char[]> upperResult;

}  // namespace

int32_t decodeUTF8(const char*& cursor, bool& valid) {
    const unsigned char b = static_cast<unsigned char>(*cursor++);
    if (b < 0x80) return b;  // 0 (end of text) included
    if (b < 0xC0 || b >= 0xFE) {
        valid = false;
        return b;
    }
    const int n = b >= 0xFC ? 6 : b >= 0xF8 ? 5 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    uint32_t value = b & (0x7Fu >> n);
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
    if (value < 0x80) {  // over-long ASCII, e.g. C0 80 hiding a NUL
        valid = false;
        return b;
    }
    cursor = p;
    return static_cast<int32_t>(value);
}

int32_t firstCodePoint(const char* text) {
    if (!textIsUTF8) return static_cast<unsigned char>(*text);
    const char* cursor = text;
    return decodeUTF8(cursor, textIsUTF8);
}

int utf8ToCodePoints(int32_t* out, const char* text, size_t byteLength) {
    // A code point that starts at byteLength or later cannot end within it,
    // so decoding stops there without looking at the bytes behind the text.
    const char* cursor = text;
    int count = 0;
    while (static_cast<size_t>(cursor - text) < byteLength) {
        const int32_t c = decodeUTF8(cursor, textIsUTF8);
        if (c == 0 || static_cast<size_t>(cursor - text) > byteLength) break;
        out[count++] = c;
    }
    out[count] = 0;
    return count;
}

int32_t toUpperCodePoint(int32_t c) {
    const upperCaseEntry& endMarker = upperCaseTable[upperCaseTableSize - 1];
    if (c > highestCodePoint || c < entryStart(upperCaseTable[0]) || c >= entryStart(endMarker))
        return c;
    int i = 1;
    while (entryStart(upperCaseTable[i]) <= c) ++i;  // the end marker stops the scan
    const upperCaseEntry& e = upperCaseTable[i - 1];
    const int32_t offset = c - entryStart(e);
    if (offset > entryLength(e)) return c;
    if (entryKind(e) == 2 && offset % 2 != 0) return c;
    return c + entryDelta(e);
}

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

const char* toUpperText(const char* text, size_t& count, size_t sizeHint) {
    // The previous result is released only at the end, so text may be it.
    upperBuffer out((sizeHint + 4) & ~static_cast<size_t>(3));
    // With a count, exactly that many bytes (or up to a NUL); without, up to
    // the NUL. The buffer grows, so a text longer than the hint is not cut.
    const bool bounded = count > 0;
    const char* end = text + count;
    const char* cursor = text;
    bool valid = true;
    while ((!bounded || cursor < end) && *cursor != '\0') {
        const char* start = cursor;
        const int32_t c = decodeUTF8(cursor, valid);
        if (!valid) {
            // Not UTF-8: the rest goes through byte for byte.
            const size_t limit = bounded ? static_cast<size_t>(end - start) : std::strlen(start);
            const void* nul = std::memchr(start, '\0', limit);
            const size_t rest = nul ? static_cast<size_t>(static_cast<const char*>(nul) - start) : limit;
            out.append(start, rest);
            break;
        }
        if (c > highestCodePoint) {
            // No 4-byte form holds every such value, and none has a capital:
            // keep the bytes as they were.
            out.append(start, static_cast<size_t>(cursor - start));
            continue;
        }
        const int32_t upper = toUpperCodePoint(c);
        char encoded[4];
        encode(upper, encoded);
        out.append(encoded, encodedLength(upper));
    }
    out.makeRoom(0);
    out.data[out.used] = '\0';
    count = out.used;
    upperResult = std::move(out.data);
    return upperResult.get();
}

}  // namespace brantle

/*
 * Keeps each text in one NUL-terminated heap buffer that is never null, and replaces the whole
 * buffer when the text changes. No length is stored; strlen finds it anew, so a text counts only
 * up to its first NUL. Constructors and destructor keep StrngCount in step with the live objects.
 */
#include "base/strng.h"

#include <cstring>

#include "base/counters.h"

namespace brantle {

namespace {

// text need not end in a NUL at length, so callers may copy from the middle of a buffer.
char* copyText(const char* text, size_t length) {
    char* b = new char[length + 1];
    std::memcpy(b, text, length);
    b[length] = '\0';
    return b;
}

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

strng::strng(const char* text) : buf(copyText(text, std::strlen(text))) { ++StrngCount; }

strng::strng(const strng& other) : buf(copyText(other.buf, std::strlen(other.buf))) { ++StrngCount; }

strng::strng(const char* text, size_t length) : buf(copyText(text, length)) { ++StrngCount; }

strng::~strng() {
    delete[] buf;
    --StrngCount;
}

void strng::cat(std::initializer_list<const strng*> parts) {
    size_t length = std::strlen(buf);
    size_t total = length;
    for (const strng* p : parts) {
        if (p == nullptr) break;
        total += std::strlen(p->buf);
    }
    char* b = new char[total + 1];
    std::memcpy(b, buf, length);
    for (const strng* p : parts) {
        if (p == nullptr) break;
        size_t n = std::strlen(p->buf);
        std::memcpy(b + length, p->buf, n);
        length += n;
    }
    b[length] = '\0';
    // Freed only after the copying, since parts may name this string itself: "ab" appended to
    // itself gives "abab".
    delete[] buf;
    buf = b;
}

// start must lie within the text or on its NUL. A count past the end stops there: 1 and 9 on "abc"
// give "bc".
strng* strng::substr(long start, long count) const {
    const char* from = buf + start;
    size_t n = 0;
    if (count < 0) {
        n = std::strlen(from);
    } else {
        while (n < static_cast<size_t>(count) && from[n] != '\0') ++n;
    }
    return new strng(from, n);
}

// With text "aba", prefix "ab" and suffix "ba", begin stops at 2 and end moves from 3 to 2: the
// result is empty.
strng* strng::stripContext(const strng& prefix, const strng& suffix) const {
    size_t length = std::strlen(buf);
    size_t begin = 0;
    const char* p = prefix.buf;
    while (begin < length && p[begin] != '\0' && p[begin] == buf[begin]) ++begin;

    // Walk back from the ends while the bytes agree. The suffix match may not
    // reach into the part already matched by the prefix; when the ancestors'
    // suffix is not wholly found, only the part that agrees is removed.
    size_t suffixLength = std::strlen(suffix.buf);
    size_t end = length;
    size_t s = suffixLength;
    while (end > begin && s > 0 && buf[end - 1] == suffix.buf[s - 1]) {
        --end;
        --s;
    }
    return substr(static_cast<long>(begin), static_cast<long>(end - begin));
}

void strng::trim() {
    size_t length = std::strlen(buf);
    size_t begin = 0;
    while (begin < length && isTrimmed(buf[begin])) ++begin;
    // A text of blanks only leaves begin and end equal, giving an empty string.
    size_t end = length;
    while (end > begin && isTrimmed(buf[end - 1])) --end;
    char* b = copyText(buf + begin, end - begin);
    delete[] buf;
    buf = b;
}

}  // namespace brantle

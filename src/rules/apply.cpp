#include "rules/apply.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "unicode/utf8.h"

namespace brantle {

namespace {

// The character at p: its code point (0 at the end of the text) and its
// length in bytes. In UTF-8 mode this is the reading of firstCodePoint;
// otherwise a byte.
inline int32_t readChar(const char* p, size_t& length, textMode mode) {
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b < 0x80 || mode == textMode::bytes) {
        length = b != 0;
        return b;
    }
    const char* q = p;
    bool valid = true;
    const int32_t c = decodeUTF8(q, valid);
    length = static_cast<size_t>(q - p);
    return c;
}

inline void fit(std::vector<char>& buffer, size_t size) {
    if (buffer.size() < size) buffer.resize(size);
}

bool noMatch(ruleOutput& out) {
    out.lemma[0] = '\0';
    out.lemmaLength = 0;
    out.mask[0] = '\0';
    out.maskLength = 0;
    return false;
}

// Builds the lemma. The output's first character (the replacement's '^') is
// dropped as it arrives rather than moved out afterwards.
struct lemmaWriter {
    ruleOutput& out;
    char* data;
    textMode mode;
    size_t length = 0;
    bool dropFirst = true;

    void put(const char* from, size_t n) {
        if (n == 0) return;
        if (dropFirst) {
            dropFirst = false;
            size_t l;
            readChar(from, l, mode);
            l = std::min(l, n);
            from += l;
            n -= l;
        }
        if (length + n + 1 > out.lemma.size()) {
            out.lemma.resize(std::max(out.lemma.size() * 2, length + n + 1));
            data = out.lemma.data();
        }
        char* to = data + length;
        length += n;
        if (n > 16) {
            std::memcpy(to, from, n);
            return;
        }
        while (n--) *to++ = *from++;
    }
};

// First occurrence of needle in hay, or null. Needles are pattern segments,
// a few bytes long, and hays are words, so a plain scan is the fastest.
inline const char* findSegment(const char* hay, size_t hayLength, const char* needle, size_t needleLength) {
    if (needleLength == 0) return hay;
    if (needleLength > hayLength) return nullptr;
    const char first = needle[0];
    const char* const last = hay + (hayLength - needleLength);
    for (const char* h = hay; h <= last; ++h) {
        if (*h != first) continue;
        size_t k = 1;
        while (k < needleLength && h[k] == needle[k]) ++k;
        if (k == needleLength) return h;
    }
    return nullptr;
}

}  // namespace

bool applyRule(const rulePair& rule, const char* word, size_t wordLength, ruleOutput& out,
               const applyOptions& options) {
    return applyRule(rule.pattern(), rule.replacement(), word, wordLength, out, options);
}

bool applyRule(const char* pattern, const char* replacement, const char* word, size_t wordLength,
               ruleOutput& out, const applyOptions& options) {
    const textMode mode = options.mode;
    const char* p = pattern;
    const char* r = replacement;
    if (*p == '\0') p = r = "^:$";

    // The framed word "^" word "$": anchors are matched as ordinary
    // characters. A NUL byte ends the word.
    fit(out.frame, wordLength + 3);
    char* const frame = out.frame.data();
    frame[0] = '^';
    if (wordLength <= 32) {
        size_t i = 0;
        while (i < wordLength && word[i] != '\0') {
            frame[i + 1] = word[i];
            ++i;
        }
        wordLength = i;
    } else {
        if (const void* nul = std::memchr(word, '\0', wordLength))
            wordLength = static_cast<size_t>(static_cast<const char*>(nul) - word);
        std::memcpy(frame + 1, word, wordLength);
    }
    frame[wordLength + 1] = '$';
    frame[wordLength + 2] = '\0';
    const char* const frameEnd = frame + wordLength + 2;

    // The mask has an entry per frame character and one after the last; the
    // entry of '^' is never kept, so entry k is written at mask[k - 1].
    // Wildcards copy at most the frame into the lemma, literals at most the
    // replacement; the lemma grows in the rare case of long literal texts.
    fit(out.mask, wordLength + 3);
    fit(out.lemma, wordLength + 16);
    char* const mask = out.mask.data();
    size_t m = 0;  // entry of the current frame character
    lemmaWriter lemma{out, out.lemma.data(), mode};

    const char* s = frame;
    size_t lp, ls, lr;
    int32_t cp = readChar(p, lp, mode);
    int32_t cs = readChar(s, ls, mode);
    int32_t cr = readChar(r, lr, mode);
    for (;;) {
        if (cp == 0) {
            if (cr == 0) break;
            return noMatch(out);
        }
        if (cr == 0) return noMatch(out);
        if (cp == cs) {
            // A literal segment: the replacement's literal text up to its next
            // wildcard goes out, and the pattern must agree with the word up to
            // the pattern's next wildcard. The '#' written after the last
            // character is overwritten if a wildcard follows.
            if (m > 0) mask[m - 1] = '#';
            const char* e = r;
            while (*e != ':' && *e != '\0') ++e;
            lemma.put(r, static_cast<size_t>(e - r));
            r = e;
            do {
                mask[m++] = '#';
                p += lp;
                s += ls;
                cp = readChar(p, lp, mode);
                cs = readChar(s, ls, mode);
            } while (cp != 0 && cp != ':' && cp == cs);
            cr = readChar(r, lr, mode);
            if (cp != cr) return noMatch(out);
        } else {
            if (cr != ':' || cp != ':') return noMatch(out);
            ++p;
            ++r;
            // The wildcard takes the shortest stretch before the first
            // occurrence of the pattern's next segment; no backtracking.
            const char* e = p;
            while (*e != ':' && *e != '\0') ++e;
            const char* const stop =
                findSegment(s, static_cast<size_t>(frameEnd - s), p, static_cast<size_t>(e - p));
            if (!stop) return noMatch(out);
            lemma.put(s, static_cast<size_t>(stop - s));
            if (m == 0 && s < stop) {  // a pattern that does not begin with '^'
                size_t l;
                readChar(s, l, mode);
                s += std::min(l, static_cast<size_t>(stop - s));
                m = 1;
            }
            if (mode == textMode::bytes) {
                const size_t n = static_cast<size_t>(stop - s);
                if (n > 0) std::memset(mask + (m - 1), '=', n);
                m += n;
                s = stop;
            } else {
                while (s < stop) {
                    // Runs of ASCII at once; other characters one by one.
                    const char* run = s;
                    while (run < stop && static_cast<unsigned char>(*run) < 0x80) ++run;
                    if (run > s) {
                        const size_t n = static_cast<size_t>(run - s);
                        std::memset(mask + (m - 1), '=', n);
                        m += n;
                        s = run;
                        if (s == stop) break;
                    }
                    size_t l;
                    readChar(s, l, mode);
                    mask[m++ - 1] = '=';
                    s += std::min(l, static_cast<size_t>(stop - s));
                }
            }
            cp = readChar(p, lp, mode);
            cs = readChar(s, ls, mode);
            cr = readChar(r, lr, mode);
        }
    }

    // Entries 1 to m - 2 remain: not those of '^', of the final '$' and of
    // the position after it. The lemma loses the replacement's '$'.
    const size_t maskLength = m >= 2 ? m - 2 : 0;
    mask[maskLength] = '\0';
    out.maskLength = maskLength;

    const size_t length = lemma.length > 0 ? lemma.length - 1 : 0;
    lemma.data[length] = '\0';
    out.lemmaLength = length;

    if (options.suffixOnly) {
        // Only the end of a word may change: literal marks after the first
        // stretch that a wildcard took.
        size_t k = 0;
        while (k < maskLength && mask[k] == '=') ++k;
        std::memset(mask + k, '#', maskLength - k);
    }
    return true;
}

namespace {

// Bytes of the frame "^" word "$" by index, the '^' at 0.
inline unsigned char frameByte(const wordSketch& w, size_t i) {
    if (i == 0) return '^';
    if (i <= w.length) return static_cast<unsigned char>(w.word[i - 1]);
    return '$';
}

inline uint64_t byteMask(size_t n) { return n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1; }

}  // namespace

void sketchWord(const char* word, size_t wordLength, wordSketch& out) {
    size_t length = 0;
    bool plain = true;
    unsigned char high = 0;  // the high bits of all bytes
    uint64_t bytes = 0;
    for (; length < wordLength; ++length) {
        const unsigned char c = static_cast<unsigned char>(word[length]);
        if (c == '\0') break;
        plain &= c != '$' && c != ':';
        high |= c;
        bytes |= uint64_t{1} << (c & 63);
    }
    out.word = word;
    out.length = length;
    out.plain = plain;
    out.bytes = bytes;
    const utf8Form d = high < 0x80 ? utf8Form::canonical : classifyUTF8(word, length);
    out.valid = d != utf8Form::invalid;
    out.canonical = d == utf8Form::canonical;
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t head, tail;
        if (length >= 8) {
            std::memcpy(&head, word, 8);
            std::memcpy(&tail, word + length - 8, 8);
            tail = __builtin_bswap64(tail);
        } else {
            // "^" word "$" and zeros: the head starts behind the '^', the
            // tail ends before the '$'.
            unsigned char frame[16] = {'^'};
            std::memcpy(frame + 1, word, length);
            frame[length + 1] = '$';
            std::memcpy(&head, frame + 1, 8);
            head &= byteMask(length + 1);
            std::memcpy(&tail, frame, 8);
            tail = __builtin_bswap64(tail & byteMask(length + 1)) >> (8 * (7 - length));
        }
        out.head = head;
        out.tail = tail;
    } else {
        uint64_t head = 0;
        for (size_t i = 0; i < 8 && i <= length; ++i) head |= uint64_t{frameByte(out, i + 1)} << (8 * i);
        out.head = head;
        uint64_t tail = 0;
        for (size_t i = 0; i < 8 && i <= length; ++i) tail |= uint64_t{frameByte(out, length - i)} << (8 * i);
        out.tail = tail;
    }
}

void sketchRule(const rulePair& rule, ruleSketch& out) {
    out = ruleSketch{};
    const char* p = rule.pattern();
    const char* r = rule.replacement();
    const size_t length = std::strlen(p);
    const utf8Form dp = classifyUTF8(p, length);
    const utf8Form dr = classifyUTF8(r, std::strlen(r));
    out.valid = dp != utf8Form::invalid && dr != utf8Form::invalid;
    out.canonical = dp == utf8Form::canonical && dr == utf8Form::canonical;
    if (length == 0) return;  // applied as the identity rule
    const char* firstWildcard = std::strchr(p, ':');
    if (*p == '^') {
        out.headText = p + 1;
        out.headLength = static_cast<size_t>((firstWildcard ? firstWildcard : p + length) - out.headText);
        while (out.asciiHeadLength < out.headLength &&
               static_cast<unsigned char>(out.headText[out.asciiHeadLength]) < 0x80)
            ++out.asciiHeadLength;
        for (size_t i = 0; i < out.headLength && i < 8; ++i)
            out.head |= uint64_t{static_cast<unsigned char>(out.headText[i])} << (8 * i);
        out.headMask = byteMask(out.headLength);
        out.asciiHeadMask = byteMask(out.asciiHeadLength);
    }
    if (firstWildcard == nullptr) return;
    const char* lastWildcard = std::strrchr(p, ':');
    if (p[length - 1] == '$') {
        out.tailText = lastWildcard + 1;
        out.tailLength = static_cast<size_t>(p + length - 1 - out.tailText);
        for (size_t i = 0; i < out.tailLength && i < 8; ++i)
            out.tail |= uint64_t{static_cast<unsigned char>(out.tailText[out.tailLength - 1 - i])} << (8 * i);
        out.tailMask = byteMask(out.tailLength);
    }
    const char* replacementWildcard = std::strchr(r, ':');
    const size_t replacementLength = std::strlen(r);
    if (*p == '^' && p[length - 1] == '$' && firstWildcard == lastWildcard && *r == '^' &&
        replacementLength >= 2 && r[replacementLength - 1] == '$' && replacementWildcard != nullptr &&
        replacementWildcard == std::strrchr(r, ':')) {
        out.simple = true;
        out.replacementHead = r + 1;
        out.replacementHeadLength = static_cast<size_t>(replacementWildcard - (r + 1));
        out.replacementTail = replacementWildcard + 1;
        out.replacementTailLength = static_cast<size_t>(r + replacementLength - 1 - out.replacementTail);
    }
    // The middle segments are searched in the word alone, so none may hold
    // the frame's characters.
    const char* middle = firstWildcard + 1;
    const size_t middleLength = static_cast<size_t>(lastWildcard > middle ? lastWildcard - middle : 0);
    bool searchable = false;
    uint64_t bytes = 0;
    for (size_t i = 0; i < middleLength; ++i) {
        if (middle[i] == '^' || middle[i] == '$') return;
        if (middle[i] != ':') {
            searchable = true;
            bytes |= uint64_t{1} << (static_cast<unsigned char>(middle[i]) & 63);
        }
    }
    if (searchable) {
        out.middleText = middle;
        out.middleLength = middleLength;
        out.middleBytes = bytes;
    }
}

namespace detail {

bool headFitsLong(const ruleSketch& r, const wordSketch& w, size_t headLength) {
    for (size_t i = 8; i < headLength; ++i)
        if (frameByte(w, i + 1) != static_cast<unsigned char>(r.headText[i])) return false;
    return true;
}

bool tailFitsLong(const ruleSketch& r, const wordSketch& w) {
    for (size_t i = 8; i < r.tailLength; ++i)
        if (frameByte(w, w.length - i) != static_cast<unsigned char>(r.tailText[r.tailLength - 1 - i]))
            return false;
    return true;
}

// The middle segments in order, each after the previous one, in the part
// of the word before the pattern's ending. applyRule searches each from
// where the previous one ended or later, so it cannot find them where this
// does not.
bool middleFits(const ruleSketch& r, const wordSketch& w) {
    const size_t end = w.length - std::min(w.length, r.tailLength);
    size_t at = 0;
    const char* segment = r.middleText;
    const char* const middleEnd = r.middleText + r.middleLength;
    while (segment < middleEnd) {
        const char* e = segment;
        while (e < middleEnd && *e != ':') ++e;
        const size_t n = static_cast<size_t>(e - segment);
        if (n > 0) {
            const char* found = findSegment(w.word + at, end - at, segment, n);
            if (found == nullptr) return false;
            at = static_cast<size_t>(found - w.word) + n;
        }
        segment = e + 1;
    }
    return true;
}

}  // namespace detail

void patternSegments::push(std::string_view segment) {
    if (count_ < inlineCapacity)
        inline_[count_] = segment;
    else
        more_.push_back(segment);
    ++count_;
}

void patternSegments::clear() {
    more_.clear();
    count_ = 0;
}

void splitSegments(const char* pattern, patternSegments& out) {
    out.clear();
    const char* start = pattern;
    for (const char* c = pattern;; ++c) {
        if (*c == ':' || *c == '\0') {
            out.push(std::string_view(start, static_cast<size_t>(c - start)));
            if (*c == '\0') return;
            start = c + 1;
        }
    }
}

bool compatibleEnds(const patternSegments& a, const patternSegments& b) {
    const std::string_view aFirst = a[0];
    const std::string_view bFirst = b[0];
    if (aFirst.size() > 1 && aFirst[0] == '^' && !bFirst.empty() && bFirst[0] == '^') {
        const size_t n = std::min(aFirst.size(), bFirst.size());
        for (size_t i = 1; i < n; ++i)
            if (aFirst[i] != bFirst[i]) return false;
    }
    if (a.size() == 1 && b.size() == 1) return true;
    const std::string_view aLast = a.back();
    const std::string_view bLast = b.back();
    if (aLast.empty() || aLast.back() != '$' || bLast.empty() || bLast.back() != '$') return true;
    const size_t n = std::min(aLast.size(), bLast.size()) - 1;  // characters before the '$'
    for (size_t i = 0; i < n; ++i)
        if (aLast[aLast.size() - 2 - i] != bLast[bLast.size() - 2 - i]) return false;
    return true;
}

namespace {

// True when the segments of inner occur in order within those of outer.
// Each is searched from just after the previous find, moving on to the start
// of outer's next segment when it is not in the current one. Anchored
// segments can therefore only be found at the anchored ends of outer.
bool segmentsOccurIn(const patternSegments& inner, const patternSegments& outer) {
    size_t j = 0;
    size_t from = 0;
    for (size_t i = 0; i < inner.size(); ++i) {
        const std::string_view wanted = inner[i];
        for (;;) {
            if (j >= outer.size()) return false;
            const std::string_view segment = outer[j];
            const size_t at = segment.find(wanted, from);
            if (at != std::string_view::npos) {
                from = at + wanted.size();
                if (from == segment.size()) {
                    ++j;
                    from = 0;
                }
                break;
            }
            ++j;
            from = 0;
        }
    }
    return true;
}

}  // namespace

int comparePatterns(const char* a, const char* b) {
    patternSegments as;
    patternSegments bs;
    splitSegments(a, as);
    splitSegments(b, bs);
    if (!compatibleEnds(as, bs)) return 4;
    const bool bInA = segmentsOccurIn(bs, as);
    const bool aInB = segmentsOccurIn(as, bs);
    if (bInA && aInB) return 1;
    if (bInA) return 2;
    if (aInB) return 0;
    return 3;
}

int comparePatterns(char* a, char* b) { return comparePatterns(static_cast<const char*>(a), static_cast<const char*>(b)); }

}  // namespace brantle

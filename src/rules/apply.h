#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "rules/rulePair.h"
#include "unicode/utf8.h"

namespace brantle {

// Where applyRule writes its results. The buffers grow to fit the longest
// word seen and are reused, so applying a rule allocates nothing once warm.
struct ruleOutput {
    std::vector<char> lemma;  // NUL-terminated
    size_t lemmaLength = 0;
    std::vector<char> mask;   // one '#' or '=' per character of the full form, NUL-terminated
    size_t maskLength = 0;
    std::vector<char> frame;  // work area: "^" full form "$"
};

// How rules read texts: the characters of the text mode, and in suffix-only
// runs a mask that lets only the end of a word change.
struct applyOptions {
    textMode mode = textMode::utf8;
    bool suffixOnly = false;
};

// Applies rule to the full form word[0, wordLength); true when it matches.
// On a match the lemma and the mask are in out; otherwise both are empty.
// Words of any length are handled; a NUL byte ends the word early. In UTF-8
// mode, a byte that opens no valid sequence is a character of its own.
bool applyRule(const rulePair& rule, const char* word, size_t wordLength, ruleOutput& out,
               const applyOptions& options);
// The same for a rule given by its two texts in full notation.
bool applyRule(const char* pattern, const char* replacement, const char* word, size_t wordLength,
               ruleOutput& out, const applyOptions& options);

// A quick test, from a few bytes of a word and of a rule's pattern, that the
// rule cannot apply to the word: the literal text after the pattern's '^'
// must open the word, the literal text before its '$' (behind a wildcard)
// must close it, and the segments between wildcards must occur in it. The
// induction sketches every word and every candidate once and tests their
// combinations before applying a rule, since most candidates fail on most
// words.
//
// The test is exact only where applyRule compares bytes: the segments after
// wildcards are searched byte-wise, but a '$' or ':' in the word can end
// that search early, so words that hold one get only the first segment
// tested. The first segment is compared by code point in UTF-8 mode, which
// equals a byte-wise comparison for ASCII and for texts without over-long
// forms. In UTF-8 mode only words, patterns and replacements that decode
// whole are tested.
struct wordSketch {
    const char* word = nullptr;
    size_t length = 0;       // up to a NUL byte, as applyRule reads the word
    uint64_t head = 0;       // the first up to 8 bytes of word + "$", byte i in bits 8i..8i+7
    uint64_t tail = 0;       // the last up to 8 bytes of "^" + word, the last in bits 0..7
    uint64_t bytes = 0;      // bit b & 63 set for every byte b of the word
    bool plain = false;      // no '$' and no ':'
    bool valid = false;      // decodes as UTF-8 throughout
    bool canonical = false;  // valid, and no character in an over-long form
};

struct ruleSketch {
    const char* headText = nullptr;  // the first segment behind '^' ('$' included when it is the only one)
    size_t headLength = 0;           // 0: the pattern does not begin with '^'
    size_t asciiHeadLength = 0;      // the part of it before its first non-ASCII byte
    uint64_t head = 0;               // its first up to 8 bytes, as in wordSketch::head
    uint64_t headMask = 0, asciiHeadMask = 0;
    const char* middleText = nullptr;  // the segments between the first and the last wildcard
    size_t middleLength = 0;           // 0: nothing to search (or a segment holds '^' or '$')
    uint64_t middleBytes = 0;          // the bytes of the middle segments, as in wordSketch::bytes
    const char* tailText = nullptr;    // the last segment without its '$' (only behind a wildcard)
    size_t tailLength = 0;
    uint64_t tail = 0, tailMask = 0;  // as in wordSketch::tail
    bool valid = false;               // pattern and replacement decode as UTF-8 throughout
    bool canonical = false;           // and hold no over-long form
    // A rule ^H:T$ -> ^R1:R2$ with one wildcard on each side, which makes
    // R1, the text between H and T, and R2 of every word it applies to.
    bool simple = false;
    const char* replacementHead = nullptr;  // R1
    size_t replacementHeadLength = 0;
    const char* replacementTail = nullptr;  // R2
    size_t replacementTailLength = 0;
};

void sketchWord(const char* word, size_t wordLength, wordSketch& out);
// The sketch points into the rule's pattern, which must outlive it.
void sketchRule(const rulePair& rule, ruleSketch& out);

namespace detail {
bool headFitsLong(const ruleSketch& r, const wordSketch& w, size_t headLength);
bool tailFitsLong(const ruleSketch& r, const wordSketch& w);
bool middleFits(const ruleSketch& r, const wordSketch& w);
}  // namespace detail

// True only when applyRule(rule, word) in the given mode would return false;
// false does not promise that the rule applies.
inline bool cannotApply(const ruleSketch& r, const wordSketch& w, textMode mode) {
    size_t headLength = r.headLength;
    uint64_t headMask = r.headMask;
    if (mode == textMode::utf8) {
        if (!(w.valid && r.valid)) return false;
        if (!(w.canonical && r.canonical)) {
            headLength = r.asciiHeadLength;
            headMask = r.asciiHeadMask;
        }
    }
    if (headLength > 0) {
        if (headLength > w.length + 1) return true;
        if (((w.head ^ r.head) & headMask) != 0) return true;
        if (headLength > 8 && !detail::headFitsLong(r, w, headLength)) return true;
    }
    if (!w.plain) return false;
    if (r.tailLength > 0) {
        if (r.tailLength > w.length + 1) return true;
        if ((w.tail & r.tailMask) != r.tail) return true;
        if (r.tailLength > 8 && !detail::tailFitsLong(r, w)) return true;
    }
    if (r.middleLength == 0) return false;
    return (r.middleBytes & ~w.bytes) != 0 || !detail::middleFits(r, w);
}

enum class judgement { notApplicable, wrong, right };

// The judgement of a simple rule on a word that cannotApply let through, as
// comparing applyRule's lemma with lemma[0, lemmaLength) would give it, in
// the cases where the sketches compared the whole start and ending of the
// word: then the rule applies exactly when they do not overlap. False when
// the sketches cannot tell.
inline bool judgeQuickly(const ruleSketch& r, const wordSketch& w, const char* lemma,
                         size_t lemmaLength, judgement& out, textMode mode) {
    if (!r.simple || !w.plain || (mode == textMode::utf8 && !(w.canonical && r.canonical))) return false;
    if (r.headLength + r.tailLength > w.length) {
        out = judgement::notApplicable;
        return true;
    }
    const size_t middle = w.length - r.headLength - r.tailLength;
    const size_t n1 = r.replacementHeadLength;
    const size_t n2 = r.replacementTailLength;
    auto same = [](const char* a, const char* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; };
    const bool right = n1 + middle + n2 == lemmaLength && same(lemma, r.replacementHead, n1) &&
                       same(lemma + n1, w.word + r.headLength, middle) &&
                       same(lemma + n1 + middle, r.replacementTail, n2);
    out = right ? judgement::right : judgement::wrong;
    return true;
}

// The segments of a full pattern: the stretches between its ':' wildcards,
// "^" opening the first and "$" closing the last. Views into the pattern.
class patternSegments {
public:
    size_t size() const { return count_; }
    std::string_view operator[](size_t i) const { return i < inlineCapacity ? inline_[i] : more_[i - inlineCapacity]; }
    std::string_view back() const { return (*this)[count_ - 1]; }
    void push(std::string_view segment);
    void clear();

private:
    // Patterns rarely have more than a few wildcards; longer ones spill over.
    static constexpr size_t inlineCapacity = 16;
    std::string_view inline_[inlineCapacity];
    std::vector<std::string_view> more_;
    size_t count_ = 0;
};

// Splits pattern at every ':' (at least one segment, possibly empty).
void splitSegments(const char* pattern, patternSegments& out);

// False when the literal text after '^' or before '$' of the two patterns conflicts.
bool compatibleEnds(const patternSegments& a, const patternSegments& b);

// 0: a more general than b; 1: equivalent; 2: a more specific; 3: neither;
// 4: incompatible anchored ends. Neither text is changed.
int comparePatterns(const char* a, const char* b);
int comparePatterns(char* a, char* b);

}  // namespace brantle

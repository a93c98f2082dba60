#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rules/rulePair.h"
#include "unicode/utf8.h"

namespace brantle {

struct trainingPair;

// Where applyRule writes its results. The buffers grow to fit the longest
// word seen and are reused, so applying a rule allocates nothing once warm.
struct ruleOutput {
    std::vector<char> lemma;  // NUL-terminated
    size_t lemmaLength = 0;
    std::vector<char> mask;   // one '#' or '=' per character of the full form, NUL-terminated
    size_t maskLength = 0;
    std::vector<char> frame;  // work area: "^" full form "$"
};

// The run-wide result buffers used by the tree induction.
ruleOutput& sharedRuleOutput();

// Applies rule to the full form word[0, wordLength); true when it matches.
// On a match the lemma and the mask are in out; otherwise both are empty.
// Words of any length are handled; a NUL byte ends the word early.
bool applyRule(const rulePair& rule, const char* word, size_t wordLength, ruleOutput& out);

// A quick test, from a few bytes at both ends of a word and of a rule's
// pattern, that the rule cannot apply to the word: the literal text after
// the pattern's '^' and, behind its last wildcard, the literal text before
// its '$' must be at the matching end of the word. The induction sketches
// every word and every candidate once and tests each of their combinations
// before applying a rule, since most candidates fail on most words.
struct wordSketch {
    const char* word = nullptr;
    size_t length = 0;   // up to a NUL byte, as applyRule reads the word
    uint64_t head = 0;   // the first up to 8 bytes of word + "$", byte i in bits 8i..8i+7
    uint64_t tail = 0;   // the last up to 8 bytes of "^" + word, the last in bits 0..7
    bool plain = false;  // no '$' and no ':': the pattern's last segment can only end at the word's end
    bool valid = false;  // decodes as UTF-8 throughout, so no rule applied to it can end UTF-8 mode
};

struct ruleSketch {
    const char* headText = nullptr;  // ASCII run behind '^' of the first segment ('$' included when it is the only one)
    size_t headLength = 0;
    uint64_t head = 0, headMask = 0;
    const char* tailText = nullptr;  // the last segment without its '$' (only with a wildcard before it)
    size_t tailLength = 0;
    uint64_t tail = 0, tailMask = 0;
    bool hasTail = false;
    bool valid = false;  // pattern and replacement decode as UTF-8 throughout
};

void sketchWord(const char* word, size_t wordLength, wordSketch& out);
// The sketch points into the rule's pattern, which must outlive it.
void sketchRule(const rulePair& rule, ruleSketch& out);

namespace detail {
bool headFitsLong(const ruleSketch& r, const wordSketch& w);
bool tailFitsLong(const ruleSketch& r, const wordSketch& w);
}  // namespace detail

// True only when applyRule(rule, word) would return false and would leave
// textIsUTF8 as it is; false does not promise that the rule applies.
inline bool cannotApply(const ruleSketch& r, const wordSketch& w) {
    // An invalid sequence read by applyRule would end UTF-8 mode; that
    // must still happen, so such words and rules are always applied.
    if (textIsUTF8 && !(w.valid && r.valid)) return false;
    if (r.headLength > 0) {
        if (r.headLength > w.length + 1) return true;
        if ((w.head & r.headMask) != r.head) return true;
        if (r.headLength > 8 && !detail::headFitsLong(r, w)) return true;
    }
    if (r.hasTail && w.plain) {
        if (r.tailLength > w.length + 1) return true;
        if ((w.tail & r.tailMask) != r.tail) return true;
        if (r.tailLength > 8 && !detail::tailFitsLong(r, w)) return true;
    }
    return false;
}

enum class judgement { notApplicable, wrong, right };

// Clears the pair's right/wrong flags, applies rule with the shared buffers
// and sets right or wrong. The pair's matchMask is not touched.
judgement judgePair(const rulePair& rule, trainingPair& pair);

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

#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "rules/rulePair.h"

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

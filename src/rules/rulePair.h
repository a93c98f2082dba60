#pragma once
#include <cstdint>
#include <memory>
#include <string>


namespace brantle {

class candidateStore;

// A rule: a pattern that a full form must match and a replacement that builds
// the lemma from what the pattern's wildcards matched. Full notation: "^",
// literal text and ":" wildcards, "$".
class rulePair {
public:
    rulePair();
    rulePair(const rulePair&) = delete;
    rulePair& operator=(const rulePair&) = delete;
    virtual const char* pattern() const = 0;
    virtual const char* replacement() const = 0;
    virtual ~rulePair();
};

// A rule in short notation: outer wildcards implied unless "^" opens or "$"
// closes a text.
struct shortRulePair {
    std::string pattern;
    std::string replacement;
    shortRulePair();  // ShortRulePairCount + 1
    shortRulePair(const shortRulePair&) = delete;
    shortRulePair& operator=(const shortRulePair&) = delete;
    ~shortRulePair();  // ShortRulePairCount - 1
};

// A short-lived rule held by value (a candidate under test, the root's rule).
class fullRulePair : public rulePair {
public:
    fullRulePair();  // the identity rule "^:$" -> "^:$"
    explicit fullRulePair(const shortRulePair& s);
    // From two texts in short notation (full notation passes through unchanged).
    fullRulePair(const char* shortPattern, const char* shortReplacement);
    // A copy of the texts of rule.
    explicit fullRulePair(const rulePair& rule);
    ~fullRulePair() override;
    // What the constructor from two short texts makes, written into pattern
    // and replacement (which must not be the short texts themselves).
    static void toFullNotation(const char* shortPattern, const char* shortReplacement, std::string& pattern,
                               std::string& replacement);
    const char* pattern() const override { return pattern_.c_str(); }
    const char* replacement() const override { return replacement_.c_str(); }

private:
    std::string pattern_;
    std::string replacement_;
};

// A candidate rule, owned by its candidate store and referenced by the
// candidate arrays of the node whose pairs proposed it.
class candidateRule : public rulePair {
public:
    // owner null: a candidate outside any store, which nobody releases.
    candidateRule(const char* pattern, const char* replacement, candidateStore* owner);
    candidateRule(const rulePair& rule, candidateStore* owner);
    ~candidateRule() override;
    const char* pattern() const override { return pattern_.c_str(); }
    const char* replacement() const override { return replacement_.c_str(); }

    std::unique_ptr<candidateRule> next;  // next candidate in the same bucket chain
    candidateStore* owner;                // the store that holds it
    uint32_t bucket = 0;                  // of the chain that holds it
    int32_t refCount = 0;                 // references from candidate arrays
    uint32_t number = 0;  // among the candidates of its node: the links of pairs name it by this
    // R/W: the pair was right/wrong under the parent rule; R/W/N: the
    // candidate makes it right, wrong, or does not apply.
    int32_t RR = 0, RW = 0, WR = 0, WW = 0, RN = 0, WN = 0;

private:
    // Millions of candidates come and go: most texts are short and fit in
    // the strings themselves, so a candidate is mostly one allocation.
    std::string pattern_;
    std::string replacement_;
};

// Marks per character of a full form and its lemma: '=' common (part of a
// wildcard), '#' literal. The k-th '=' of both strings denote the same character.
struct ruleTemplate {
    std::string wordMarks;
    std::string lemmaMarks;
};

}  // namespace brantle

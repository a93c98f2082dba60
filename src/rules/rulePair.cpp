#include "rules/rulePair.h"

#include "base/counters.h"

namespace brantle {

rulePair::rulePair() { ++RulePairCount; }

rulePair::~rulePair() { --RulePairCount; }

shortRulePair::shortRulePair() { ++ShortRulePairCount; }

shortRulePair::~shortRulePair() { --ShortRulePairCount; }

fullRulePair::fullRulePair() : pattern_("^:$"), replacement_("^:$") { ++FullRulePairCount; }

fullRulePair::fullRulePair(const shortRulePair& s)
    : fullRulePair(s.pattern.c_str(), s.replacement.c_str()) {}

fullRulePair::fullRulePair(const char* shortPattern, const char* shortReplacement) {
    ++FullRulePairCount;
    toFullNotation(shortPattern, shortReplacement, pattern_, replacement_);
}

fullRulePair::fullRulePair(const rulePair& rule) : pattern_(rule.pattern()), replacement_(rule.replacement()) {
    ++FullRulePairCount;
}

void fullRulePair::toFullNotation(const char* shortPattern, const char* shortReplacement, std::string& pattern,
                                  std::string& replacement) {
    const bool patternAnchored = shortPattern[0] == '^';
    const bool replacementAnchored = shortReplacement[0] == '^';
    pattern.clear();
    replacement.clear();
    // Open the start: an anchored side makes the other anchored too; with
    // neither anchored both get the implied leading wildcard.
    if (patternAnchored) {
        if (!replacementAnchored) replacement = '^';
    } else if (replacementAnchored) {
        pattern = '^';
    } else {
        pattern = "^:";
        replacement = "^:";
    }
    pattern += shortPattern;
    replacement += shortReplacement;

    // Close the end. Both ending in ':' means both short texts were empty:
    // one wildcard that is already open is closed directly.
    if (pattern.back() == ':' && replacement.back() == ':') {
        pattern += '$';
        replacement += '$';
    } else {
        if (pattern.back() != '$') pattern += ":$";
        if (replacement.back() != '$') replacement += ":$";
    }
}

fullRulePair::~fullRulePair() { --FullRulePairCount; }

candidateRule::candidateRule(const rulePair& rule, candidateStore* owner)
    : candidateRule(rule.pattern(), rule.replacement(), owner) {}

candidateRule::candidateRule(const char* pattern, const char* replacement, candidateStore* owner)
    : owner(owner), pattern_(pattern), replacement_(replacement) {
    ++VertexCount;
}

candidateRule::~candidateRule() { --VertexCount; }

}  // namespace brantle

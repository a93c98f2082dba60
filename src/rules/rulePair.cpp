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
    const std::string p = shortPattern;
    const std::string r = shortReplacement;

    // Open the start: an anchored side makes the other anchored too; with
    // neither anchored both get the implied leading wildcard.
    if (!p.empty() && p.front() == '^') {
        pattern_ = p;
        replacement_ = (!r.empty() && r.front() == '^') ? r : "^" + r;
    } else if (!r.empty() && r.front() == '^') {
        pattern_ = "^" + p;
        replacement_ = r;
    } else {
        pattern_ = "^:" + p;
        replacement_ = "^:" + r;
    }

    // Close the end. Both ending in ':' means both short texts were empty:
    // one wildcard that is already open is closed directly.
    if (pattern_.back() == ':' && replacement_.back() == ':') {
        pattern_ += '$';
        replacement_ += '$';
    } else {
        if (pattern_.back() != '$') pattern_ += ":$";
        if (replacement_.back() != '$') replacement_ += ":$";
    }
}

fullRulePair::~fullRulePair() { --FullRulePairCount; }

vertex::vertex(const rulePair& rule, hash* owner)
    : owner(owner), pattern_(new strng(rule.pattern())), replacement_(new strng(rule.replacement())) {
    ++VertexCount;
}

vertex::~vertex() {
    delete pattern_;
    delete replacement_;
    --VertexCount;
}

}  // namespace brantle

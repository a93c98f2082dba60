#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brantle {

// The segments of one rule: the ':'-separated parts of its pattern and of
// its replacement. Pattern segment k and replacement segment k form segment
// pair k; the pattern decides how many pairs there are.
struct ruleSegments {
    std::vector<std::string> pattern;
    std::vector<std::string> replacement;

    size_t pairCount() const { return pattern.size(); }
    // Replacement segment k, empty when the replacement has fewer segments.
    std::string_view replacementOf(size_t k) const {
        return k < replacement.size() ? std::string_view(replacement[k]) : std::string_view();
    }
};

// A node's own first and last pattern segment, which its children's
// patterns then need not repeat.
struct ownAffixes {
    std::string prefix;
    std::string suffix;
};

// text without what it shares with prefix at its start and with suffix at
// its end; the end match never reaches into the part the start match took.
std::string stripContext(std::string_view text, std::string_view prefix, std::string_view suffix);

// text without leading and trailing spaces, tabs, line feeds and carriage returns.
std::string_view trimmed(std::string_view text);

// Splits a rule, given without its "^" and "$", into segments. The pattern
// is first stripped of what the ancestors already demand (prefixContext at
// its start, suffixContext at its end); the replacement is split whole.
// When own is given it receives the trimmed first and last pattern segment
// after stripping, or for a rule without wildcards the empty text and the
// whole stripped pattern.
void splitRule(std::string_view pattern, std::string_view replacement, std::string_view prefixContext,
               std::string_view suffixContext, ruleSegments& segments, ownAffixes* own);

}  // namespace brantle

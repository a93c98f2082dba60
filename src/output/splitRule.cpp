#include "output/splitRule.h"

namespace brantle {

namespace {

// The ':'-separated segments of text, an empty one for each ':' at an end
// or beside another.
void putSegments(std::string_view text, std::vector<std::string>& segments) {
    segments.clear();
    for (;;) {
        const size_t colon = text.find(':');
        segments.emplace_back(text.substr(0, colon));
        if (colon == std::string_view::npos) return;
        text.remove_prefix(colon + 1);
    }
}

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string stripContext(std::string_view text, std::string_view prefix, std::string_view suffix) {
    size_t begin = 0;
    while (begin < text.size() && begin < prefix.size() && prefix[begin] == text[begin]) ++begin;
    // Walk back from the ends while the bytes agree. When the ancestors'
    // suffix is not wholly found, only the part that agrees is removed.
    size_t end = text.size();
    size_t s = suffix.size();
    while (end > begin && s > 0 && text[end - 1] == suffix[s - 1]) {
        --end;
        --s;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
    return text;
}

void splitRule(std::string_view pattern, std::string_view replacement, std::string_view prefixContext,
               std::string_view suffixContext, ruleSegments& segments, ownAffixes* own) {
    const std::string core = stripContext(pattern, prefixContext, suffixContext);
    putSegments(core, segments.pattern);
    putSegments(replacement, segments.replacement);
    if (own == nullptr) return;
    const size_t firstColon = core.find(':');
    own->prefix = firstColon == std::string::npos ? std::string() : std::string(trimmed(core.substr(0, firstColon)));
    // For a whole-word rule the last segment is the whole core.
    const size_t lastColon = core.rfind(':');
    own->suffix = std::string(trimmed(lastColon == std::string::npos ? std::string_view(core)
                                                                     : std::string_view(core).substr(lastColon + 1)));
}

}  // namespace brantle

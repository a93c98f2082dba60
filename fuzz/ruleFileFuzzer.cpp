// libFuzzer target: loading a compact rule file and lemmatising with it.
// The words are fixed ones, the input's own rule patterns turned into words
// (which reach deep into the trees) and pieces of the input's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzSupport.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/treeWalker.h"
#include "lemmatise/ruleFile.h"

namespace {

using namespace brantle;
using fuzzing::require;

// A word the pattern matches: its anchors dropped, a letter for each wildcard.
std::string wordFromPattern(const char* pattern) {
    std::string word;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '^' || *p == '$') continue;
        word += *p == ':' ? 'a' : *p;
    }
    return word;
}

void lemmatiseChecked(treeWalker& l, const ruleFile& rules, std::string_view word) {
    const size_t count = l.lemmatise(word);
    require(count == l.lemmaCount() && count <= rules.roots().size());
    for (size_t k = 0; k < count; ++k)
        for (size_t j = 0; j < k; ++j) require(l.lemma(j) != l.lemma(k));
    for (size_t r = 0; r < rules.roots().size(); ++r) {
        const int64_t node = l.deepestNode(rules.roots()[r], word);
        require(node >= -1 && node < static_cast<int64_t>(rules.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ruleFile rules;
    std::string error;
    if (!rules.parse(bytes, error)) {
        require(!error.empty() && rules.size() == 0);
        return 0;
    }
    require(rules.size() > 0 && !rules.roots().empty());
    for (size_t n = 0; n < rules.size(); ++n)
        require(rules.childrenEnd(n) > n && rules.childrenEnd(n) <= rules.size());

    std::vector<std::string> words = {"walked", "flies", "", "gebeten", "a$b", "caf\xC3\xA9s", "\xFF\xFE"};
    constexpr size_t mostPatternWords = 32;
    for (size_t n = 0; n < std::min(rules.size(), mostPatternWords); ++n) words.push_back(wordFromPattern(rules.pattern(n)));
    for (size_t start = 0; start < size; start += 13) words.emplace_back(bytes.substr(start, 9));

    const indexedRules indexed(rules);
    treeWalker l(indexed, indexed.mode());
    for (const std::string& w : words) lemmatiseChecked(l, indexed.rules(), w);
    return 0;
}

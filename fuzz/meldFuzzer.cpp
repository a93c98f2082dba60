// libFuzzer target: combining two rule files as rulemeld does. The first two
// bytes give the length of the first file in four-byte units; the rest of
// the input after it is the second file. Whenever both load, the combined
// file must load too, hold the trees of both, and lemmatise as the first
// file followed by the second.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzSupport.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/treeWalker.h"
#include "lemmatise/meld.h"
#include "lemmatise/ruleFile.h"

namespace {

using namespace brantle;
using fuzzing::require;

std::vector<std::string> lemmasOf(treeWalker& l, std::string_view word) {
    std::vector<std::string> lemmas;
    for (size_t k = 0, n = l.lemmatise(word); k < n; ++k) lemmas.emplace_back(l.lemma(k));
    return lemmas;
}

// The lemmas of a followed by those of b, each once.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    for (const std::string& lemma : b) {
        bool seen = false;
        for (const std::string& earlier : a) seen = seen || earlier == lemma;
        if (!seen) a.push_back(lemma);
    }
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t cut = std::min(rest.size(), 4 * (size_t{data[0]} | size_t{data[1]} << 8));
    ruleFile first;
    ruleFile second;
    std::string error;
    if (!first.parse(rest.substr(0, cut), error) || !second.parse(rest.substr(cut), error)) return 0;

    std::string melded;
    require(meldRules(first, second, melded, error));
    require(melded.size() == first.bytes().size() + second.bytes().size());
    ruleFile both;
    require(both.parse(melded, error));
    require(both.size() == first.size() + second.size());
    require(both.roots().size() == first.roots().size() + second.roots().size());

    const indexedRules firstRules(first), secondRules(second), bothRules(both);
    treeWalker a(firstRules, firstRules.mode());
    treeWalker b(secondRules, secondRules.mode());
    treeWalker ab(bothRules, bothRules.mode());
    // The combined file is read in one mode: bytes when either part needs them.
    const bool sameMode = firstRules.mode() == bothRules.mode() && secondRules.mode() == bothRules.mode();
    const std::string words[] = {"walked", "flies", "", "gebeten", "ab", "caf\xC3\xA9s", std::string(rest.substr(0, 7))};
    for (const std::string& w : words) {
        const std::vector<std::string> expected = joined(lemmasOf(a, w), lemmasOf(b, w));
        const std::vector<std::string> got = lemmasOf(ab, w);
        if (sameMode) require(got == expected);
    }
    return 0;
}

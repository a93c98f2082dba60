#pragma once
// Pseudo-random pairs whose lemmas nearly all need a rule of their own: a
// training that makes many tree nodes and takes a while, the same on every run.
#include <string>
#include <utility>
#include <vector>

namespace brantle::testing_support {

// count pairs of a form of formLength random small letters and a lemma of
// its first five letters and one more.
inline std::vector<std::pair<std::string, std::string>> pairsOfTheirOwn(int count, int formLength,
                                                                         unsigned long long seed) {
    unsigned long long state = seed;
    auto letter = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<char>('a' + (state >> 33) % 26);
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int k = 0; k < count; ++k) {
        std::string form;
        for (int c = 0; c < formLength; ++c) form += letter();
        std::string lemma = form.substr(0, 5);
        lemma += letter();
        pairs.emplace_back(std::move(form), std::move(lemma));
    }
    return pairs;
}

}  // namespace brantle::testing_support

#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brantle {

// Gives the lemmas of a word, best first, replacing what lemmas held. An
// empty list means that none is known; the word then stands for itself.
using lemmaSource = std::function<void(std::string_view word, std::vector<std::string>& lemmas)>;

// Gives the lemmas of a word in its place: with its UPOS tag (empty or "_"
// when it has none) and whether it starts a sentence. A source of this kind
// decides the case of the word itself.
using taggedLemmaSource = std::function<void(std::string_view word, std::string_view upos, bool sentenceStart,
                                             std::vector<std::string>& lemmas)>;

}  // namespace brantle

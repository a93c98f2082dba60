#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brantle {

// Gives the lemmas of a word, best first, replacing what lemmas held. An
// empty list means that none is known; the word then stands for itself.
using lemmaSource = std::function<void(std::string_view word, std::vector<std::string>& lemmas)>;

}  // namespace brantle

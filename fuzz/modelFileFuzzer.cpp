// libFuzzer target: loading a tagged model (brantle-train --conllu) and
// lemmatising with it, with and without tags, under every case policy. An
// input that does not begin as a model does gets the model's first line in
// front, so that the fuzzer works on the header, the tables and the trees.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzSupport.h"
#include "lemmatise/modelLemmatiser.h"
#include "lemmatise/taggedModel.h"

namespace {

using namespace brantle;
using fuzzing::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!isTaggedModel(bytes)) bytes.insert(0, "brantle-model 1\n");
    taggedModel model;
    std::string error;
    if (!model.parse(bytes, error)) {
        require(!error.empty());
        return 0;
    }
    require(model.treeCount() >= 1 && model.bytes() == bytes);
    std::vector<std::string> tags = {"", "_", "NOUN", "VERB", "PROPN"};
    for (size_t k = 0; k + 1 < model.treeCount(); ++k) tags.push_back(model.treeTag(k));
    const std::vector<std::string_view> words = {"saw", "The", "MAD", "Häuser", "", "a\tb", "\xFF", "I", "x$y"};
    for (const bool first : {false, true}) {
        lemmaOptions options;
        options.first = first;
        modelLemmatiser lemmas(model, options);
        for (const std::string& tag : tags) {
            for (const std::string_view word : words) {
                for (const casePolicy policy : {casePolicy::keep, casePolicy::lower, casePolicy::automatic}) {
                    for (const bool start : {false, true}) {
                        const size_t n = lemmas.lemmatise(word, tag, start, policy);
                        require(n == lemmas.lemmaCount() && (!first || n <= 1));
                        // Every lemma is read through, so that a view into freed or foreign
                        // memory shows under the sanitizers.
                        size_t bytesSeen = 0;
                        for (size_t j = 0; j < n; ++j)
                            for (const char c : lemmas.lemma(j)) bytesSeen += c != '\0' ? 1 : 0;
                        require(bytesSeen <= bytes.size() + 1024 * n);
                    }
                }
            }
        }
    }
    return 0;
}

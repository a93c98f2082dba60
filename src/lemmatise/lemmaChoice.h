#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lemmatise/ruleFile.h"
#include "lemmatise/treeWalker.h"

namespace brantle {

// Which of the lemmas of the trees a lemmatiser hands on.
struct lemmaOptions {
    // Only the first lemma.
    bool first = false;
    // One lemma: that of the first tree whose walk ends below its root, or
    // at a root that is not the identity rule. In a file that combines an
    // exception list with a general model (rulemeld), the exceptions answer
    // for the words they know and the model for the rest. When every tree
    // ends at an identity root, the last tree's lemma (the word itself).
    bool preferSpecific = false;
    // An empty lemma (a rule that strips the whole word) is replaced by the
    // word itself.
    bool backoff = true;
};

// True when node is a root whose rule leaves every word as it is.
bool isIdentityRoot(const ruleFile& rules, size_t node);

// Lemmatises with a walker and applies the options. Like the walker it
// holds the lemmas of one word at a time; one per thread.
class lemmaChooser {
public:
    lemmaChooser(treeWalker& walker, lemmaOptions options) : walker_(walker), options_(options) {}

    // Lemmatises word; returns the number of lemmas, distinct, valid until
    // the next call.
    size_t lemmatise(std::string_view word);
    size_t lemmaCount() const { return count_; }
    std::string_view lemma(size_t k) const { return own_ ? std::string_view(lemmas_[k]) : walker_.lemma(k); }

    // Words of which some tree gave an empty lemma, since the chooser was
    // made (replaced by the word unless backoff is off).
    uint64_t emptyLemmaWords() const { return emptyWords_; }

    // The lemmas of the last word as strings.
    void copyLemmas(std::vector<std::string>& out) const;

private:
    void keep(std::string_view lemma);
    bool preferredTree(std::string_view word);

    treeWalker& walker_;
    lemmaOptions options_;
    // The walker's lemmas are handed on as they are unless a lemma was
    // replaced or chosen; then they are copied here.
    bool own_ = false;
    size_t count_ = 0;
    std::vector<std::string> lemmas_;
    uint64_t emptyWords_ = 0;
};

}  // namespace brantle

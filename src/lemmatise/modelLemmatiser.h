#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lemmatise/lemmaChoice.h"
#include "lemmatise/taggedModel.h"
#include "text/casePolicy.h"

namespace brantle {

// Lemmatises with a tagged model, one word at a time; one per thread (they
// may share the model).
//
// A word's lemmas come from the first of these that knows it: the lemmas
// the training text gave the form with the word's tag; for a word without a
// tag, or of a tag that shares lemmas with other tags (taggedModel::
// usesOtherTags), those it gave the form with any tag; those of the model's
// word list; and last the tree of the tag (the general tree when the tag
// has none or the word has no tag). Under the automatic case policy a
// capitalised or all-capitals word is also looked up as the training text
// shows words of its tag and shape were lemmatised (in small letters, or in
// title case), after the word as it is, and the tree then reads it that
// way; the shape takes in whether that reading is a form the model knows
// (an unknown capitalised word is more often a name). A word with a tag
// that the text had in small letters with that tag is taken as that word.
// Under lower the word is lower-cased first; under keep it is read as it is.
class modelLemmatiser {
public:
    modelLemmatiser(const taggedModel& model, lemmaOptions options);
    modelLemmatiser(const modelLemmatiser&) = delete;
    modelLemmatiser& operator=(const modelLemmatiser&) = delete;

    // upos: the word's tag, empty (or "_") when it has none. Returns the
    // number of lemmas; they stay valid until the next call.
    size_t lemmatise(std::string_view word, std::string_view upos, bool sentenceStart, casePolicy policy);
    size_t lemmaCount() const { return lemmas_.size(); }
    std::string_view lemma(size_t k) const { return lemmas_[k]; }
    // Whether the training text had the last word (with its tag, when it
    // had one).
    bool lastSeen() const { return seen_; }
    // Words of which a tree gave an empty lemma.
    uint64_t emptyLemmaWords() const;

    const taggedModel& model() const { return model_; }

private:
    void take(taggedModel::lemmaList lemmas);

    const taggedModel& model_;
    lemmaOptions options_;
    // A walker and a chooser for every tree, in the order of model.trees()
    // (taggedModel::treeIndexOf).
    std::vector<std::unique_ptr<treeWalker>> walkers_;
    std::vector<std::unique_ptr<lemmaChooser>> choosers_;
    std::string lower_, title_;  // the word's readings in small letters and in title case
    std::vector<std::string_view> lemmas_;
    bool seen_ = false;
};

}  // namespace brantle

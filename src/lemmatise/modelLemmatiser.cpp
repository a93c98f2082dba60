#include "lemmatise/modelLemmatiser.h"

#include "unicode/lowerCase.h"

namespace brantle {

modelLemmatiser::modelLemmatiser(const taggedModel& model, lemmaOptions options)
    : model_(model), options_(options) {
    options_.preferSpecific = false;  // a model's trees are alternatives, not a melded list
    for (const indexedRules* tree : model.trees()) {
        walkers_.push_back(std::make_unique<treeWalker>(*tree));
        choosers_.push_back(std::make_unique<lemmaChooser>(*walkers_.back(), options_));
    }
}

uint64_t modelLemmatiser::emptyLemmaWords() const {
    uint64_t n = 0;
    for (const auto& c : choosers_) n += c->emptyLemmaWords();
    return n;
}

void modelLemmatiser::take(taggedModel::lemmaList lemmas) {
    for (const std::string_view l : lemmas) {
        lemmas_.push_back(l);
        if (options_.first) break;
    }
}

size_t modelLemmatiser::lemmatise(std::string_view word, std::string_view upos, bool sentenceStart,
                                  casePolicy policy) {
    lemmas_.clear();
    seen_ = false;
    if (upos == "_" || !model_.hasTags()) upos = {};
    const textMode mode = model_.mode();
    // The readings of the word to look up, the last one the tree's.
    std::string_view readings[2] = {word, {}};
    size_t count = 1;
    capitalShape shape = capitalShape::none;
    if (policy == casePolicy::lower) {
        lower_ = toLowerText(word, mode);
        readings[0] = lower_;
    } else if (policy == casePolicy::automatic) {
        shape = shapeOf(word, sentenceStart, mode);
        if (shape != capitalShape::none) {
            lower_ = toLowerText(word, mode);
            title_.clear();
            if (shape == capitalShape::capitals) title_ = titleCase(word, mode);
            const bool known = model_.knows(lower_) || (shape == capitalShape::capitals && model_.knows(title_));
            const modelCase reading = model_.readingOf(upos, shape, known);
            if (reading != modelCase::keep) readings[count++] = reading == modelCase::lower ? lower_ : title_;
        }
    }
    if (!upos.empty()) {
        for (size_t k = 0; k < count; ++k) {
            if (const taggedModel::lemmaList known = model_.seen(readings[k], upos); !known.empty()) {
                seen_ = true;
                take(known);
                return lemmas_.size();
            }
        }
        // A capitalised word that the text had in small letters with the same
        // tag (a heading, a word in capitals) is that word.
        if (policy == casePolicy::automatic && shape != capitalShape::none) {
            for (const std::string* other : {&lower_, &title_}) {
                if (other->empty() || *other == word) continue;
                if (const taggedModel::lemmaList known = model_.seen(*other, upos); !known.empty()) {
                    take(known);
                    return lemmas_.size();
                }
            }
        }
    }
    for (size_t k = 0; k < (upos.empty() ? count : 1) && (upos.empty() || model_.usesOtherTags(upos)); ++k) {
        if (const taggedModel::lemmaList known = model_.seen(readings[k], {}); !known.empty()) {
            seen_ = upos.empty();
            take(known);
            return lemmas_.size();
        }
    }
    lemmaChooser& chooser = *choosers_[upos.empty() ? 0 : model_.treeIndexOf(upos)];
    const size_t n = chooser.lemmatise(readings[count - 1]);
    // The word list answers for forms the text never showed; where it gives
    // several lemmas, the tree's comes first when it is one of them.
    for (size_t k = 0; k < count; ++k) {
        if (const taggedModel::lemmaList listed = model_.listed(readings[k]); !listed.empty()) {
            const std::string_view treeLemma = n > 0 ? chooser.lemma(0) : std::string_view();
            bool agreed = false;
            for (const std::string_view l : listed) agreed = agreed || l == treeLemma;
            if (agreed) lemmas_.push_back(treeLemma);
            for (const std::string_view l : listed)
                if (!(agreed && l == treeLemma) && !(options_.first && !lemmas_.empty())) lemmas_.push_back(l);
            return lemmas_.size();
        }
    }
    for (size_t k = 0; k < n; ++k) lemmas_.push_back(chooser.lemma(k));
    return lemmas_.size();
}

}  // namespace brantle

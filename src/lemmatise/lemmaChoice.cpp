#include "lemmatise/lemmaChoice.h"

#include <cstring>

namespace brantle {

bool isIdentityRoot(const ruleFile& rules, size_t node) {
    return rules[node].depth == 0 && std::strcmp(rules.pattern(node), "^:$") == 0 &&
           std::strcmp(rules.replacement(node), "^:$") == 0;
}

void lemmaChooser::keep(std::string_view lemma) {
    for (size_t k = 0; k < count_; ++k)
        if (lemmas_[k] == lemma) return;
    if (lemmas_.size() <= count_) lemmas_.emplace_back();
    lemmas_[count_++].assign(lemma);
}

size_t lemmaChooser::lemmatise(std::string_view word) {
    // What the walker reads of the word: up to a NUL byte.
    if (const void* nul = std::memchr(word.data(), '\0', word.size()))
        word = word.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - word.data()));
    own_ = false;
    count_ = 0;
    if (options_.preferSpecific) {
        own_ = true;
        if (!preferredTree(word)) return 0;
        std::string_view lemma = walker_.treeLemma();
        if (lemma.empty()) {
            ++emptyWords_;
            if (options_.backoff) lemma = word;
        }
        keep(lemma);
        return count_;
    }
    const size_t n = walker_.lemmatise(word);
    bool empty = false;
    for (size_t k = 0; k < n && !empty; ++k) empty = walker_.lemma(k).empty();
    if (empty) ++emptyWords_;
    const size_t wanted = options_.first && n > 1 ? 1 : n;
    if (!(empty && options_.backoff)) {
        count_ = wanted;
        return count_;
    }
    own_ = true;
    for (size_t k = 0; k < n && count_ < wanted; ++k) {
        const std::string_view lemma = walker_.lemma(k);
        keep(lemma.empty() ? word : lemma);
    }
    return count_;
}

// Walks the trees one by one until one ends on a rule of its own and
// leaves that tree's lemma in the walker; else the lemma of the last tree
// that applies. False when no tree applies at all.
bool lemmaChooser::preferredTree(std::string_view word) {
    const ruleFile& rules = walker_.rules().rules();
    const std::vector<uint32_t>& roots = rules.roots();
    int64_t lastApplied = -1;
    bool walkerHoldsIt = false;
    for (size_t t = 0; t < roots.size(); ++t) {
        const int64_t node = walker_.deepestNode(roots[t], word);
        walkerHoldsIt = node >= 0;
        if (node < 0) continue;
        lastApplied = static_cast<int64_t>(t);
        if (!isIdentityRoot(rules, static_cast<size_t>(node))) return true;
    }
    if (lastApplied < 0) return false;
    // A root that did not apply may have left its attempt in the walker.
    if (!walkerHoldsIt) walker_.deepestNode(roots[static_cast<size_t>(lastApplied)], word);
    return true;
}

void lemmaChooser::copyLemmas(std::vector<std::string>& out) const {
    out.clear();
    for (size_t k = 0; k < count_; ++k) out.emplace_back(lemma(k));
}

}  // namespace brantle

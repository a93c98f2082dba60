#include "lemmatise/treeWalker.h"

#include <cstring>
#include <utility>

#include "unicode/utf8.h"

namespace brantle {

treeWalker::treeWalker(const indexedRules& rules, textMode mode)
    : index_(rules), rules_(rules.rules()), mode_(rules.mode() == textMode::bytes ? textMode::bytes : mode) {}

void treeWalker::prepareWord(std::string_view word) {
    if (const void* nul = std::memchr(word.data(), '\0', word.size()))
        word = word.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - word.data()));
    word_.assign(word.data(), word.size());
    // A '$' in the word can end a match early, so the demanded endings
    // say nothing about such a word.
    hasDollar_ = word.find('$') != std::string_view::npos;
    indexable_ = !hasDollar_;
    options_.mode = mode_;
    if (mode_ == textMode::utf8) {
        // A word that is not UTF-8 is read byte by byte; one with an
        // over-long character has no fixed bytes for the index to look up.
        switch (classifyUTF8(word_.data(), word_.size())) {
            case utf8Form::invalid: options_.mode = textMode::bytes; break;
            case utf8Form::overLong: indexable_ = false; break;
            case utf8Form::canonical: break;
        }
    }
}

bool treeWalker::applies(size_t node, ruleOutput& out) {
    rule_.p = rules_.pattern(node);
    rule_.r = rules_.replacement(node);
    return applyRule(rule_, word_.data(), word_.size(), out, options_);
}

int64_t treeWalker::firstApplicableChild(size_t node) {
    const size_t end = rules_.childrenEnd(node);
    if (rules_.firstChild(node) >= end) return -1;
    const int32_t trie = index_.trieOf(node);
    if (trie >= 0 && indexable_) {
        // The lists on the word's path through the trie, each in file order;
        // they are merged as they are tried, so the first rule that applies
        // ends the search early.
        ranges_.clear();
        const uint32_t root = static_cast<uint32_t>(trie);
        const uint32_t* rulesBase = index_.trieRules();
        auto take = [&](uint32_t from, uint32_t to) {
            if (from < to) ranges_.emplace_back(rulesBase + from, rulesBase + to);
        };
        if (index_.trie(root).prefixed && !word_.empty()) {
            const int64_t prefixed = index_.prefixEdge(root, static_cast<unsigned char>(word_[0]));
            if (prefixed >= 0) {
                const indexedRules::trieNode& list = index_.trie(static_cast<size_t>(prefixed));
                take(list.first, list.whole);
            }
        }
        uint32_t t = root;
        for (size_t k = word_.size();;) {
            const indexedRules::trieNode& here = index_.trie(t);
            take(here.first, here.whole);
            if (k == 0) {
                take(here.whole, here.last);  // the whole word is this ending
                break;
            }
            const int64_t next = index_.edge(t, static_cast<unsigned char>(word_[--k]));
            if (next < 0) break;
            const indexedRules::trieNode& n = index_.trie(static_cast<size_t>(next));
            if (n.labelLength > k) break;
            const char* label = index_.labels() + n.labelStart;
            size_t i = 0;
            while (i < n.labelLength && label[i] == word_[k - 1 - i]) ++i;
            if (i < n.labelLength) break;
            k -= n.labelLength;
            t = static_cast<uint32_t>(next);
        }
        while (!ranges_.empty()) {
            size_t best = 0;
            for (size_t r = 1; r < ranges_.size(); ++r)
                if (*ranges_[r].first < *ranges_[best].first) best = r;
            const uint32_t c = *ranges_[best].first;
            if (++ranges_[best].first == ranges_[best].second) {
                ranges_[best] = ranges_.back();
                ranges_.pop_back();
            }
            const int16_t first = index_.firstByte(c);
            if (first >= 0 && (word_.empty() || static_cast<unsigned char>(word_[0]) != first)) continue;
            if (applies(c, scratch())) {
                resultIndex_ ^= 1;
                return c;
            }
        }
        return -1;
    }
    for (size_t c = rules_.firstChild(node); c < end; c = rules_.nextSibling(c)) {
        if (applies(c, scratch())) {
            resultIndex_ ^= 1;
            return static_cast<int64_t>(c);
        }
    }
    return -1;
}

int64_t treeWalker::deepestNode(size_t root, std::string_view word) {
    prepareWord(word);
    return descend(root);
}

int64_t treeWalker::descend(size_t root) {
    if (!hasDollar_ && std::strcmp(rules_.pattern(root), "^:$") == 0 &&
        std::strcmp(rules_.replacement(root), "^:$") == 0) {
        // The identity rule of a trained root gives the word itself (a '$'
        // in the word would end its wildcard early).
        ruleOutput& out = result();
        out.lemma.assign(word_.c_str(), word_.c_str() + word_.size() + 1);
        out.lemmaLength = word_.size();
    } else if (!applies(root, result())) {
        return -1;
    }
    int64_t node = static_cast<int64_t>(root);
    for (int64_t child; (child = firstApplicableChild(static_cast<size_t>(node))) >= 0;) node = child;
    return node;
}

size_t treeWalker::lemmatise(std::string_view word) {
    lemmas_.clear();
    spans_.clear();
    prepareWord(word);
    for (uint32_t root : rules_.roots()) {
        if (descend(root) < 0) continue;
        const std::string_view found = treeLemma();
        bool known = false;
        for (size_t k = 0; k < spans_.size() && !known; ++k) known = lemma(k) == found;
        if (known) continue;
        spans_.emplace_back(lemmas_.size(), found.size());
        lemmas_.append(found);
    }
    return spans_.size();
}

}  // namespace brantle

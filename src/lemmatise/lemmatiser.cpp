#include "lemmatise/lemmatiser.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "unicode/utf8.h"

namespace brantle {

namespace {

// Nodes with fewer children are searched one child after the other.
constexpr size_t indexedChildren = 6;

size_t shortestLength(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    if (v < 0x80) return 1;
    if (v < 0x800) return 2;
    if (v < 0x10000) return 3;
    if (v < 0x200000) return 4;
    if (v < 0x4000000) return 5;
    return 6;
}

// Scans text with decodeUTF8 and the given validity flag; clears canonical
// at a sequence longer than its value needs.
void scanUTF8(const char* text, bool& valid, bool& canonical) {
    const char* cursor = text;
    while (*cursor != '\0') {
        const char* start = cursor;
        const int32_t c = decodeUTF8(cursor, valid);
        if (!valid) return;
        if (static_cast<size_t>(cursor - start) > shortestLength(c)) canonical = false;
    }
}

// The ending a word must have for the rule to apply to it, when the word
// holds no '$': the pattern's last segment without its '$', or for a rule
// without wildcards the whole word. Empty when any ending will do.
std::string_view demandedEnding(const char* pattern) {
    std::string_view p(pattern);
    if (p.size() < 2 || p.back() != '$') return {};
    p.remove_suffix(1);
    const size_t colon = p.rfind(':');
    if (colon != std::string_view::npos) return p.substr(colon + 1);
    if (!p.empty() && p.front() == '^') p.remove_prefix(1);
    return p;
}

}  // namespace

bool validUTF8(const char* text, bool& canonical) {
    bool valid = true;
    canonical = true;
    scanUTF8(text, valid, canonical);
    return valid;
}

lemmatiser::lemmatiser(const ruleFile& rules) : rules_(rules) {
    if (textIsUTF8) {
        for (size_t i = 0; i < rules_.size() && textIsUTF8; ++i) {
            bool canonical;
            if (!validUTF8(rules_.pattern(i), canonical) || !validUTF8(rules_.replacement(i), canonical))
                textIsUTF8 = false;
        }
    }
    buildIndex();
}

void lemmatiser::buildIndex() {
    trieOf_.assign(rules_.size(), -1);
    std::vector<std::vector<uint32_t>> lists;
    for (size_t node = 0; node < rules_.size(); ++node) {
        size_t children = 0;
        for (size_t c = rules_.firstChild(node); c < rules_.childrenEnd(node) && children < indexedChildren;
             c = rules_.nextSibling(c))
            ++children;
        if (children < indexedChildren) continue;

        const uint32_t root = static_cast<uint32_t>(lists.size());
        trieOf_[node] = static_cast<int32_t>(root);
        lists.emplace_back();
        for (size_t c = rules_.firstChild(node); c < rules_.childrenEnd(node); c = rules_.nextSibling(c)) {
            const char* pattern = rules_.pattern(c);
            std::string_view ending = demandedEnding(pattern);
            // A rule without wildcards compares characters by their code
            // points; spelt with over-long sequences it may match other
            // bytes, so such a rule is always tried.
            bool canonical = true;
            if (textIsUTF8 && !validUTF8(pattern, canonical)) canonical = false;
            if (!canonical) ending = {};
            uint32_t t = root;
            for (size_t k = ending.size(); k-- > 0;) {
                const uint64_t key = uint64_t{t} << 8 | static_cast<unsigned char>(ending[k]);
                auto found = trieEdges_.find(key);
                if (found == trieEdges_.end()) {
                    const uint32_t fresh = static_cast<uint32_t>(lists.size());
                    lists.emplace_back();
                    found = trieEdges_.emplace(key, fresh).first;
                }
                t = found->second;
            }
            lists[t].push_back(static_cast<uint32_t>(c));
        }
    }
    trie_.resize(lists.size());
    for (size_t t = 0; t < lists.size(); ++t) {
        trie_[t].first = static_cast<uint32_t>(trieRules_.size());
        trieRules_.insert(trieRules_.end(), lists[t].begin(), lists[t].end());
        trie_[t].last = static_cast<uint32_t>(trieRules_.size());
    }
}

void lemmatiser::prepareWord(std::string_view word) {
    if (const void* nul = std::memchr(word.data(), '\0', word.size()))
        word = word.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - word.data()));
    word_.assign(word.data(), word.size());
    // A '$' in the word can end a match early, so the demanded endings
    // say nothing about such a word.
    indexable_ = word.find('$') == std::string_view::npos;
    if (textIsUTF8) {
        // The first word that is not UTF-8 switches to single bytes for the
        // rest of the run, before any rule reads it.
        bool canonical = true;
        scanUTF8(word_.c_str(), textIsUTF8, canonical);
        if (textIsUTF8 && !canonical) indexable_ = false;
    }
}

bool lemmatiser::applies(size_t node, ruleOutput& out) {
    rule_.p = rules_.pattern(node);
    rule_.r = rules_.replacement(node);
    return applyRule(rule_, word_.data(), word_.size(), out);
}

int64_t lemmatiser::firstApplicableChild(size_t node) {
    const size_t end = rules_.childrenEnd(node);
    if (rules_.firstChild(node) >= end) return -1;
    if (trieOf_[node] >= 0 && indexable_) {
        candidates_.clear();
        uint32_t t = static_cast<uint32_t>(trieOf_[node]);
        for (size_t k = word_.size();;) {
            candidates_.insert(candidates_.end(), trieRules_.begin() + trie_[t].first,
                               trieRules_.begin() + trie_[t].last);
            if (k == 0) break;
            --k;
            const auto found = trieEdges_.find(uint64_t{t} << 8 | static_cast<unsigned char>(word_[k]));
            if (found == trieEdges_.end()) break;
            t = found->second;
        }
        if (candidates_.size() > 1) std::sort(candidates_.begin(), candidates_.end());
        for (uint32_t c : candidates_) {
            if (applies(c, scratch_)) {
                std::swap(result_, scratch_);
                return c;
            }
        }
        return -1;
    }
    for (size_t c = rules_.firstChild(node); c < end; c = rules_.nextSibling(c)) {
        if (applies(c, scratch_)) {
            std::swap(result_, scratch_);
            return static_cast<int64_t>(c);
        }
    }
    return -1;
}

int64_t lemmatiser::deepestNode(size_t root, std::string_view word) {
    prepareWord(word);
    return descend(root);
}

int64_t lemmatiser::descend(size_t root) {
    if (!applies(root, result_)) return -1;
    int64_t node = static_cast<int64_t>(root);
    for (int64_t child; (child = firstApplicableChild(static_cast<size_t>(node))) >= 0;) node = child;
    return node;
}

size_t lemmatiser::lemmatise(std::string_view word) {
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

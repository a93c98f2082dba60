#include "lemmatise/lemmatiser.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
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

namespace {

inline uint64_t edgeKey(uint32_t from, unsigned char byte) { return (uint64_t{from} + 1) << 8 | byte; }
// From a trie root to the list of rules that demand no ending but begin
// with the given byte.
inline uint64_t prefixKey(uint32_t root, unsigned char byte) { return edgeKey(root, byte) | uint64_t{1} << 62; }
inline uint64_t edgeHash(uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 20; }

}  // namespace

lemmatiser::lemmatiser(const ruleFile& rules) : rules_(rules) {
    // Over-long sequences decode to code points that other bytes spell too,
    // so rules written with them are not looked up by their bytes.
    std::vector<bool> canonical(rules_.size(), true);
    for (size_t i = 0; i < rules_.size() && mode_ == textMode::utf8; ++i) {
        bool c = true;
        bool r = true;
        if (!validUTF8(rules_.pattern(i), c) || !validUTF8(rules_.replacement(i), r)) mode_ = textMode::bytes;
        canonical[i] = c;
    }
    if (mode_ == textMode::bytes) canonical.assign(rules_.size(), true);

    // The byte a word must begin with: the first of the literal prefix, for
    // rules with wildcards (matched from the start of the word) and rules
    // without (matched as a whole).
    firstByte_.assign(rules_.size(), -1);
    for (size_t i = 0; i < rules_.size(); ++i) {
        const char* p = rules_.pattern(i);
        if (canonical[i] && p[0] == '^' && p[1] != ':' && p[1] != '$' && p[1] != '\0')
            firstByte_[i] = static_cast<unsigned char>(p[1]);
    }
    buildIndex(canonical);
}

int64_t lemmatiser::edge(uint64_t key) const {
    for (uint64_t slot = edgeHash(key) & edgeMask_;; slot = (slot + 1) & edgeMask_) {
        if (edges_[slot].key == key) return edges_[slot].target;
        if (edges_[slot].key == 0) return -1;
    }
}

void lemmatiser::addEdge(uint64_t key, uint32_t target) {
    uint64_t slot = edgeHash(key) & edgeMask_;
    while (edges_[slot].key != 0) slot = (slot + 1) & edgeMask_;
    edges_[slot] = {key, target};
}

void lemmatiser::buildIndex(const std::vector<bool>& canonical) {
    trieOf_.assign(rules_.size(), -1);
    // Per trie node: the rules that demand its ending, and the rules
    // without wildcards that are that ending as a whole word.
    std::vector<std::vector<uint32_t>> endings;
    std::vector<std::vector<uint32_t>> wholeWords;
    std::vector<std::pair<uint64_t, uint32_t>> edges;
    std::unordered_map<uint64_t, uint32_t> known;
    auto follow = [&](uint64_t key) {
        auto found = known.find(key);
        if (found == known.end()) {
            const uint32_t fresh = static_cast<uint32_t>(endings.size());
            endings.emplace_back();
            wholeWords.emplace_back();
            found = known.emplace(key, fresh).first;
            edges.emplace_back(key, fresh);
        }
        return found->second;
    };
    for (size_t node = 0; node < rules_.size(); ++node) {
        size_t children = 0;
        for (size_t c = rules_.firstChild(node); c < rules_.childrenEnd(node) && children < indexedChildren;
             c = rules_.nextSibling(c))
            ++children;
        if (children < indexedChildren) continue;

        const uint32_t root = static_cast<uint32_t>(endings.size());
        trieOf_[node] = static_cast<int32_t>(root);
        endings.emplace_back();
        wholeWords.emplace_back();
        for (size_t c = rules_.firstChild(node); c < rules_.childrenEnd(node); c = rules_.nextSibling(c)) {
            const char* pattern = rules_.pattern(c);
            const bool wildcards = std::strchr(pattern, ':') != nullptr;
            std::string_view ending = demandedEnding(pattern);
            // A rule without wildcards compares characters by their code
            // points, so only canonical spelling pins down its bytes.
            if (!wildcards && !canonical[c]) ending = {};
            uint32_t t = root;
            for (size_t k = ending.size(); k-- > 0;) t = follow(edgeKey(t, static_cast<unsigned char>(ending[k])));
            if (ending.empty() && firstByte_[c] >= 0)
                t = follow(prefixKey(root, static_cast<unsigned char>(firstByte_[c])));
            (!wildcards && !ending.empty() ? wholeWords : endings)[t].push_back(static_cast<uint32_t>(c));
        }
    }

    // Chains of trie nodes that list no rules and have one child are
    // folded into the edge that leads through them: the edge's first byte
    // is looked up, the rest (the label) is compared with the word directly.
    std::vector<std::vector<std::pair<unsigned char, uint32_t>>> children(endings.size());
    std::vector<std::pair<uint64_t, uint32_t>> prefixEdges;
    for (const auto& [key, target] : edges) {
        if (key & uint64_t{1} << 62)
            prefixEdges.emplace_back(key, target);
        else
            children[(key >> 8) - 1].emplace_back(static_cast<unsigned char>(key & 0xFF), target);
    }
    std::vector<std::pair<uint64_t, uint32_t>> folded;
    std::vector<uint32_t> renamed(endings.size(), UINT32_MAX);
    auto emit = [&](uint32_t old, size_t labelStart) {
        trieNode n;
        n.first = static_cast<uint32_t>(trieRules_.size());
        trieRules_.insert(trieRules_.end(), endings[old].begin(), endings[old].end());
        n.whole = static_cast<uint32_t>(trieRules_.size());
        trieRules_.insert(trieRules_.end(), wholeWords[old].begin(), wholeWords[old].end());
        n.last = static_cast<uint32_t>(trieRules_.size());
        n.labelStart = static_cast<uint32_t>(labelStart);
        n.labelLength = static_cast<uint32_t>(labels_.size() - labelStart);
        renamed[old] = static_cast<uint32_t>(trie_.size());
        trie_.push_back(n);
        return renamed[old];
    };
    std::vector<std::pair<uint32_t, uint32_t>> pending;  // (old node, new node)
    for (int32_t& root : trieOf_) {
        if (root < 0) continue;
        pending.emplace_back(static_cast<uint32_t>(root), emit(static_cast<uint32_t>(root), labels_.size()));
        root = static_cast<int32_t>(pending.back().second);
        while (!pending.empty()) {
            const auto [old, fresh] = pending.back();
            pending.pop_back();
            for (const auto& [byte, child] : children[old]) {
                const size_t labelStart = labels_.size();
                uint32_t v = child;
                while (endings[v].empty() && wholeWords[v].empty() && children[v].size() == 1) {
                    labels_ += static_cast<char>(children[v][0].first);
                    v = children[v][0].second;
                }
                const uint32_t target = emit(v, labelStart);
                folded.emplace_back(edgeKey(fresh, byte), target);
                pending.emplace_back(v, target);
            }
        }
    }
    for (const auto& [key, target] : prefixEdges) {
        const uint32_t root = renamed[((key & ~(uint64_t{1} << 62)) >> 8) - 1];
        trie_[root].prefixed = true;
        folded.emplace_back(prefixKey(root, static_cast<unsigned char>(key & 0xFF)), emit(target, labels_.size()));
    }

    size_t capacity = 16;
    while (capacity < 2 * folded.size()) capacity *= 2;
    edges_.assign(capacity, edgeSlot{});
    edgeMask_ = capacity - 1;
    for (const auto& [key, target] : folded) addEdge(key, target);
}

void lemmatiser::prepareWord(std::string_view word) {
    if (const void* nul = std::memchr(word.data(), '\0', word.size()))
        word = word.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - word.data()));
    word_.assign(word.data(), word.size());
    // A '$' in the word can end a match early, so the demanded endings
    // say nothing about such a word.
    hasDollar_ = word.find('$') != std::string_view::npos;
    indexable_ = !hasDollar_;
    if (mode_ == textMode::utf8) {
        // The first word that is not UTF-8 switches to single bytes for the
        // rest of the run, before any rule reads it.
        bool canonical = true;
        bool valid = true;
        scanUTF8(word_.c_str(), valid, canonical);
        if (!valid) mode_ = textMode::bytes;
        if (valid && !canonical) indexable_ = false;
    }
}

bool lemmatiser::applies(size_t node, ruleOutput& out) {
    rule_.p = rules_.pattern(node);
    rule_.r = rules_.replacement(node);
    return applyRule(rule_, word_.data(), word_.size(), out, applyOptions{mode_, false});
}

int64_t lemmatiser::firstApplicableChild(size_t node) {
    const size_t end = rules_.childrenEnd(node);
    if (rules_.firstChild(node) >= end) return -1;
    if (trieOf_[node] >= 0 && indexable_) {
        // The lists on the word's path through the trie, each in file order;
        // they are merged as they are tried, so the first rule that applies
        // ends the search early.
        ranges_.clear();
        const uint32_t root = static_cast<uint32_t>(trieOf_[node]);
        const uint32_t* rulesBase = trieRules_.data();
        auto take = [&](uint32_t from, uint32_t to) {
            if (from < to) ranges_.emplace_back(rulesBase + from, rulesBase + to);
        };
        if (trie_[root].prefixed && !word_.empty()) {
            const int64_t prefixed = edge(prefixKey(root, static_cast<unsigned char>(word_[0])));
            if (prefixed >= 0) take(trie_[prefixed].first, trie_[prefixed].whole);
        }
        uint32_t t = root;
        for (size_t k = word_.size();;) {
            take(trie_[t].first, trie_[t].whole);
            if (k == 0) {
                take(trie_[t].whole, trie_[t].last);  // the whole word is this ending
                break;
            }
            const int64_t next = edge(edgeKey(t, static_cast<unsigned char>(word_[--k])));
            if (next < 0) break;
            const trieNode& n = trie_[static_cast<size_t>(next)];
            if (n.labelLength > k) break;
            const char* label = labels_.data() + n.labelStart;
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
            if (firstByte_[c] >= 0 && (word_.empty() || static_cast<unsigned char>(word_[0]) != firstByte_[c]))
                continue;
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
    if (!hasDollar_ && std::strcmp(rules_.pattern(root), "^:$") == 0 &&
        std::strcmp(rules_.replacement(root), "^:$") == 0) {
        // The identity rule of a trained root gives the word itself (a '$'
        // in the word would end its wildcard early).
        result_.lemma.assign(word_.c_str(), word_.c_str() + word_.size() + 1);
        result_.lemmaLength = word_.size();
    } else if (!applies(root, result_)) {
        return -1;
    }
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

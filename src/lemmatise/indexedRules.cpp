#include "lemmatise/indexedRules.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "unicode/utf8.h"

namespace brantle {

namespace {

// Nodes with fewer children are searched one child after the other.
constexpr size_t indexedChildren = 6;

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

textMode modeOfText(std::string_view text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
    return isValidUTF8(text.data(), length) ? textMode::utf8 : textMode::bytes;
}

indexedRules::indexedRules(ruleFile rules) : rules_(std::move(rules)) {
    // Over-long sequences decode to code points that other bytes spell too,
    // so rules written with them are not looked up by their bytes in UTF-8
    // mode. In byte mode every rule is.
    std::vector<bool> canonical(rules_.size(), true);
    for (size_t i = 0; i < rules_.size(); ++i) {
        const char* p = rules_.pattern(i);
        const char* r = rules_.replacement(i);
        const utf8Form form = classifyUTF8(p, std::strlen(p));
        if (form == utf8Form::invalid || !isValidUTF8(r, std::strlen(r))) {
            mode_ = textMode::bytes;
            break;
        }
        canonical[i] = form == utf8Form::canonical;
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

void indexedRules::addEdge(uint64_t key, uint32_t target) {
    uint64_t slot = edgeHash(key) & edgeMask_;
    while (edges_[slot].key != 0) slot = (slot + 1) & edgeMask_;
    edges_[slot] = {key, target};
}

void indexedRules::buildIndex(const std::vector<bool>& canonical) {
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

}  // namespace brantle

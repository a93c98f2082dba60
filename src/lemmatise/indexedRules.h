#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brantle/textMode.h"
#include "lemmatise/ruleFile.h"

namespace brantle {

// A rule file made ready for lemmatising: its trees, the text mode it was
// trained in and an index that finds the children that can apply to a word.
// Nothing changes once it is built, so any number of treeWalkers, also on
// several threads, may use one.
//
// The mode is UTF-8 unless some pattern or replacement is not valid UTF-8:
// such a file was trained on single bytes.
class indexedRules {
public:
    explicit indexedRules(ruleFile rules);
    indexedRules(const indexedRules&) = delete;
    indexedRules& operator=(const indexedRules&) = delete;

    const ruleFile& rules() const { return rules_; }
    textMode mode() const { return mode_; }

    // Children of nodes with many children are found through a trie of the
    // word endings that their rules demand, read from the word's last byte
    // backwards: the rules whose ending the word has are the only ones that
    // can apply. Rules that demand no ending are listed by the first byte of
    // their prefix when they have one. Each list holds its rules in file order.
    // The trie is read by bytes: it holds for words read in either mode, as
    // long as a word in UTF-8 mode spells no character in an over-long form.
    struct trieNode {
        uint32_t first = 0;  // rules demanding the ending: trieRules[first, whole)
        uint32_t whole = 0;  // rules that are the ending as a whole word: [whole, last)
        uint32_t last = 0;
        uint32_t labelStart = 0;   // bytes before the edge's own byte, read backwards
        uint32_t labelLength = 0;  // through the word: labels[labelStart, + labelLength)
        bool prefixed = false;     // a root with lists by first byte
    };
    // The trie root of a rule node's children, or -1 when they are searched
    // one after the other.
    int32_t trieOf(size_t node) const { return trieOf_[node]; }
    // The byte a word must begin with for the rule to apply, or -1.
    int16_t firstByte(size_t node) const { return firstByte_[node]; }
    const trieNode& trie(size_t t) const { return trie_[t]; }
    const uint32_t* trieRules() const { return trieRules_.data(); }
    const char* labels() const { return labels_.data(); }

    // The trie node an edge leads to, or -1.
    int64_t edge(uint32_t from, unsigned char byte) const { return find(edgeKey(from, byte)); }
    // From a trie root to the list of rules that demand no ending but begin
    // with the given byte.
    int64_t prefixEdge(uint32_t root, unsigned char byte) const { return find(prefixKey(root, byte)); }

private:
    static uint64_t edgeKey(uint32_t from, unsigned char byte) { return (uint64_t{from} + 1) << 8 | byte; }
    static uint64_t prefixKey(uint32_t root, unsigned char byte) { return edgeKey(root, byte) | uint64_t{1} << 62; }
    static uint64_t edgeHash(uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 20; }
    // Inline: it runs for every byte of a word's path through a trie.
    int64_t find(uint64_t key) const {
        for (uint64_t slot = edgeHash(key) & edgeMask_;; slot = (slot + 1) & edgeMask_) {
            if (edges_[slot].key == key) return edges_[slot].target;
            if (edges_[slot].key == 0) return -1;
        }
    }
    void addEdge(uint64_t key, uint32_t target);
    void buildIndex(const std::vector<bool>& canonical);

    ruleFile rules_;
    textMode mode_ = textMode::utf8;

    std::vector<int32_t> trieOf_;
    std::vector<int16_t> firstByte_;
    std::vector<trieNode> trie_;
    std::vector<uint32_t> trieRules_;
    std::string labels_;
    // Edges: (trie node + 1) << 8 | byte -> trie node, open addressing.
    struct edgeSlot {
        uint64_t key = 0;  // 0: free
        uint32_t target = 0;
    };
    std::vector<edgeSlot> edges_;
    uint64_t edgeMask_ = 0;
};

// The mode in which a text is read: bytes when the text up to its first NUL
// byte is not valid UTF-8.
textMode modeOfText(std::string_view text);

}  // namespace brantle

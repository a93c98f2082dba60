#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lemmatise/ruleFile.h"
#include "rules/apply.h"
#include "rules/rulePair.h"

namespace brantle {

// Lemmatises full forms with the trees of a loaded rule file, the way the
// trees were trained: from a root, a word goes to the first child (in file
// order) whose rule applies, as long as there is one; the deepest node
// reached gives the lemma. Every top-level tree gives one lemma; the lemmas
// come out distinct, in tree order.
//
// Characters are UTF-8 sequences or single bytes as the lemmatiser's mode
// says. A rule file whose texts are not valid UTF-8 was trained on single
// bytes, so such a file starts in byte mode; the first word that is not
// UTF-8 switches to bytes too.
class lemmatiser {
public:
    explicit lemmatiser(const ruleFile& rules);
    lemmatiser(const lemmatiser&) = delete;
    lemmatiser& operator=(const lemmatiser&) = delete;

    // Lemmatises word (a NUL byte ends it early); returns the number of
    // distinct lemmas. They stay valid until the next call.
    size_t lemmatise(std::string_view word);
    size_t lemmaCount() const { return spans_.size(); }
    textMode mode() const { return mode_; }
    // Reads all later words as single bytes.
    void useBytes() { mode_ = textMode::bytes; }
    std::string_view lemma(size_t k) const {
        return std::string_view(lemmas_).substr(spans_[k].first, spans_[k].second);
    }

    // The deepest node that the word reaches in the tree of the given root,
    // or -1 when the root's own rule does not apply. The lemma it gives is
    // then in treeLemma().
    int64_t deepestNode(size_t root, std::string_view word);
    std::string_view treeLemma() const { return {result_.lemma.data(), result_.lemmaLength}; }

private:
    // A rule of the file as applyRule sees it.
    class storedRule : public rulePair {
    public:
        const char* pattern() const override { return p; }
        const char* replacement() const override { return r; }
        const char* p = "";
        const char* r = "";
    };

    bool applies(size_t node, ruleOutput& out);
    int64_t firstApplicableChild(size_t node);
    int64_t descend(size_t root);
    void prepareWord(std::string_view word);
    void buildIndex(const std::vector<bool>& canonical);

    const ruleFile& rules_;
    textMode mode_ = textMode::utf8;
    storedRule rule_;
    ruleOutput result_;
    ruleOutput scratch_;

    // The current word, NUL-terminated, and what the child index may assume.
    std::string word_;
    bool indexable_ = false;
    bool hasDollar_ = false;

    // Children of nodes with many children are found through a trie of the
    // word endings that their rules demand, read from the word's last byte
    // backwards: the rules whose ending the word has are the only ones that
    // can apply. Rules that demand no ending are listed by the first byte of
    // their prefix when they have one. Each list holds its rules in file order.
    struct trieNode {
        uint32_t first = 0;  // rules demanding the ending: trieRules_[first, whole)
        uint32_t whole = 0;  // rules that are the ending as a whole word: [whole, last)
        uint32_t last = 0;
        uint32_t labelStart = 0;   // bytes before the edge's own byte, read backwards
        uint32_t labelLength = 0;  // through the word: labels_[labelStart, + labelLength)
        bool prefixed = false;     // a root with lists by first byte
    };
    std::vector<int32_t> trieOf_;     // per rule node: its trie root, or -1
    std::vector<int16_t> firstByte_;  // per rule node: the byte a word must begin with, or -1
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
    int64_t edge(uint64_t key) const;  // the target, or -1
    void addEdge(uint64_t key, uint32_t target);
    // The lists met on the way through a trie, merged lazily in file order.
    std::vector<std::pair<const uint32_t*, const uint32_t*>> ranges_;

    std::string lemmas_;
    std::vector<std::pair<size_t, size_t>> spans_;
};

// True when text (NUL-terminated) is UTF-8 as decodeUTF8 reads it; canonical
// is cleared when some sequence is longer than its value needs.
bool validUTF8(const char* text, bool& canonical);

}  // namespace brantle

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brantle/textMode.h"
#include "lemmatise/indexedRules.h"
#include "rules/apply.h"
#include "rules/rulePair.h"

namespace brantle {

// Lemmatises full forms with the trees of indexed rules, the way the trees
// were trained: from a root, a word goes to the first child (in file order)
// whose rule applies, as long as there is one; the deepest node reached
// gives the lemma. Every top-level tree gives one lemma; the lemmas come out
// distinct, in tree order.
//
// A walker owns the buffers of one word at a time, so each thread needs one
// of its own; the rules may be shared. Once its buffers have grown to the
// longest word, lemmatising allocates nothing.
//
// Words are read in the rules' text mode, or in byte mode when mode says
// so. A word that is not valid UTF-8 is read in byte mode, only that word.
class treeWalker {
public:
    explicit treeWalker(const indexedRules& rules, textMode mode = textMode::utf8);
    treeWalker(const treeWalker&) = delete;
    treeWalker& operator=(const treeWalker&) = delete;

    // Lemmatises word (a NUL byte ends it early); returns the number of
    // distinct lemmas. They stay valid until the next call.
    size_t lemmatise(std::string_view word);
    size_t lemmaCount() const { return spans_.size(); }
    std::string_view lemma(size_t k) const {
        return std::string_view(lemmas_).substr(spans_[k].first, spans_[k].second);
    }

    // The deepest node that the word reaches in the tree of the given root,
    // or -1 when the root's own rule does not apply. The lemma it gives is
    // then in treeLemma().
    int64_t deepestNode(size_t root, std::string_view word);
    std::string_view treeLemma() const {
        const ruleOutput& out = outputs_[resultIndex_];
        return {out.lemma.data(), out.lemmaLength};
    }

    const indexedRules& rules() const { return index_; }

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
    // Only for indexable words: their bytes are what the tests compare.
    // The first and last 8 bytes are compared here, where the walk scans a
    // list; the rest of a test is rarely reached.
    bool endsMatch(const indexedRules::ruleTest& t) const {
        const size_t n = word_.size();
        return t.tailLength <= n && t.headLength <= n &&
               (tail_ & indexedRules::tailMask(t.tailLength)) == t.tail &&
               (head_ & indexedRules::headMask(t.headLength)) == t.head;
    }
    bool passes(const indexedRules::ruleTest& t) {
        if (!endsMatch(t)) return false;
        // Most rules are simple, with head and tail in their first and
        // last 8 bytes: those are decided here.
        if (t.kind == indexedRules::shape::simple && t.headLength <= 8 && t.tailLength <= 8)
            return size_t{t.headLength} + t.tailLength <= word_.size();
        return passesRest(t);
    }
    bool passesRest(const indexedRules::ruleTest& t);
    void makeBits();
    const char* matchSegments(const indexedRules::ruleTest& t, char* lemma);
    const indexedRules::ruleTest* step(const indexedRules::ruleTest& node);
    void appendLemma(const indexedRules::ruleTest& t, std::string& to);
    void keepLemma(size_t at);
    int64_t descendIndexed(size_t root);
    int64_t descendPlain(size_t root);
    void prepareWord(std::string_view word);

    const indexedRules& index_;
    const ruleFile& rules_;
    const textMode mode_;
    storedRule rule_;
    // The result of the deepest node so far, and the buffers the next
    // child's rule is tried in; they trade places when it applies.
    ruleOutput outputs_[2];
    unsigned resultIndex_ = 0;
    ruleOutput& result() { return outputs_[resultIndex_]; }
    ruleOutput& scratch() { return outputs_[resultIndex_ ^ 1]; }

    // The current word, NUL-terminated, and how its characters are read.
    std::string word_;
    applyOptions options_;
    // Words without '$' and ':' read as bytes or as UTF-8 without over-long
    // forms go through the index, with their first and last 8 bytes at hand;
    // the others are tried on every child.
    bool indexable_ = false;
    bool hasDollar_ = false;
    uint64_t head_ = 0;
    uint64_t tail_ = 0;
    uint64_t tail2_ = 0;
    // The bits of its bytes and byte pairs, as in indexedRules::lemmaRecipe.
    uint64_t bytes_ = 0;
    uint64_t pairs_ = 0;
    bool bitsKnown_ = false;

    // The walks of the trees for an indexable word: the node reached, and
    // whether it may have a child that applies.
    struct walk {
        const indexedRules::ruleTest* node;
        bool going;
    };
    std::vector<walk> walks_;
    std::string tree_;  // the lemma of deepestNode

    std::string lemmas_;
    std::vector<std::pair<size_t, size_t>> spans_;
};

}  // namespace brantle

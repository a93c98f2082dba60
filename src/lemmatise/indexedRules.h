#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "brantle/textMode.h"
#include "lemmatise/ruleFile.h"

namespace brantle {

// A rule file made ready for lemmatising: its trees, the text mode it was
// trained in, a quick test for every rule and an index that finds the
// children that can apply to a word. Nothing changes once it is built, so
// any number of treeWalkers, also on several threads, may use one.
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

    // What a rule demands of a word, in bytes: the literal text after the
    // pattern's '^' (the head) and before its '$' (the tail, the last
    // segment behind a wildcard). These hold for words that have no '$' and
    // no ':' and are read as bytes or as UTF-8 without over-long forms, for
    // rules whose bytes pin their characters down (all of them in a file of
    // single bytes, the canonical UTF-8 ones otherwise).
    //
    // Rules of the shapes "^H:T$ -> ^A:B$" (simple) and "^W$ -> ^L$" (whole)
    // apply to such a word exactly when it has the head and the tail without
    // overlap, or is W; their lemma is then built from the word directly.
    // Rules "^H:S1:...:T$ -> ^A:B1:...:C$" with as many wildcards on both
    // sides and no empty inner segment (segmented) apply when after the head
    // each inner segment is found, the first occurrence after the previous
    // one, and the tail follows. Every other rule (general) is applied by
    // applyRule once its head and tail, where it has them, are found.
    enum class shape : uint8_t { simple, whole, segmented, general };
    struct ruleTest {
        // The first and the last up to 8 bytes of head and tail, laid out as
        // loadHead and loadTail lay out a word's.
        uint64_t head = 0, headMask = 0;
        uint64_t tail = 0, tailMask = 0;
        uint64_t tail2 = 0, tail2Mask = 0;  // the up to 8 bytes of the tail before those
        uint64_t needs = 0;  // bit b & 63 for every byte b of the inner segments
        const char* headText = nullptr;  // for heads and tails beyond 8 bytes
        const char* tailText = nullptr;
        uint32_t headLength = 0;
        uint32_t tailLength = 0;
        uint32_t rule = 0;
        shape kind = shape::general;
    };
    // How the lemma of a simple or whole rule is built: the replacement's
    // text before its wildcard, the word without head and tail, the text
    // after the wildcard. For a segmented rule: the inner segments of the
    // pattern (from the ':' after the head to the tail's end) and the
    // replacement's text behind its '^'.
    struct lemmaRecipe {
        const char* before = nullptr;
        const char* after = nullptr;
        uint32_t beforeLength = 0;
        uint32_t afterLength = 0;
    };

    const ruleTest& test(size_t rule) const { return tests_[rule]; }
    const lemmaRecipe& recipe(size_t rule) const { return recipes_[rule]; }

    // The tests of a node's children in file order, narrowed down to those
    // whose pinned byte at the node's key position (counted from the end of
    // the word or from its start) is the word's byte there. Children that
    // pin no byte there are in every list.
    struct candidates {
        const ruleTest* first;
        const ruleTest* last;
    };
    candidates childrenFor(size_t node, const char* word, size_t length) const {
        const nodeKey& k = keys_[node];
        if (k.position >= 0) {
            const size_t position = static_cast<size_t>(k.position);
            if (position < length) {
                const unsigned char b =
                    static_cast<unsigned char>(k.fromEnd ? word[length - 1 - position] : word[position]);
                for (uint32_t i = k.bucketsBegin; i < k.bucketsEnd; ++i)
                    if (buckets_[i].byte == b)
                        return {listed_.data() + buckets_[i].begin, listed_.data() + buckets_[i].end};
            }
        }
        return {listed_.data() + k.begin, listed_.data() + k.end};
    }

    // A word's first and last up to 8 bytes, laid out for comparison with
    // the heads and tails of ruleTest.
    static uint64_t loadHead(const char* text, size_t length);
    static uint64_t loadTail(const char* text, size_t length);
    // The bits of a text's bytes, as in ruleTest::needs.
    static uint64_t byteBits(const char* text, size_t length) {
        uint64_t bits = 0;
        for (size_t i = 0; i < length; ++i) bits |= uint64_t{1} << (static_cast<unsigned char>(text[i]) & 63);
        return bits;
    }

private:
    struct nodeKey {
        uint32_t begin = 0, end = 0;  // every child, or without a key those that pin no byte
        uint32_t bucketsBegin = 0, bucketsEnd = 0;
        int16_t position = -1;  // -1: no key
        bool fromEnd = true;
    };
    struct bucket {
        uint32_t begin = 0, end = 0;
        unsigned char byte = 0;
    };
    void buildTests(const std::vector<bool>& pinned);
    void buildKeys();

    ruleFile rules_;
    textMode mode_ = textMode::utf8;
    std::vector<ruleTest> tests_;
    std::vector<lemmaRecipe> recipes_;
    std::vector<nodeKey> keys_;
    std::vector<bucket> buckets_;
    std::vector<ruleTest> listed_;  // copies of the tests, list after list
};

// The mode in which a text is read: bytes when the text up to its first NUL
// byte is not valid UTF-8.
textMode modeOfText(std::string_view text);

}  // namespace brantle

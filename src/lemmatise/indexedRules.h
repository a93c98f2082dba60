#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "brantle/textMode.h"
#include "base/hugePageAllocator.h"
#include "lemmatise/ruleFile.h"

namespace brantle {

class threadPool;

// A rule file made ready for lemmatising: its trees, the text mode it was
// trained in, a quick test for every rule and an index that finds the
// children that can apply to a word. Nothing changes once it is built, so
// any number of treeWalkers, also on several threads, may use one.
//
// The mode is UTF-8 unless some pattern or replacement is not valid UTF-8:
// such a file was trained on single bytes.
class indexedRules {
public:
    // With threads above 1, a large file is made ready on that many
    // threads; the result is the same.
    explicit indexedRules(ruleFile rules, unsigned threads = 1);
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

    // A rule's test, and where the tests of its children are, in half a
    // cache line. Lists hold copies, so a walk finds what it needs for the
    // next step in the record of the child it takes; what the walk rarely
    // needs is in the rule's lemmaRecipe.
    struct alignas(32) ruleTest {
        // The first up to 8 bytes of the head and the last up to 8 bytes of
        // the tail, laid out as loadHead and loadTail lay out a word's; the
        // masks follow from the lengths.
        uint64_t head = 0;
        uint64_t tail = 0;
        uint32_t rule = 0;
        // Without a key: the first of the children's tests in the lists
        // (in file order), and how many there are. With a key: the key's
        // table in the buckets.
        uint32_t children = 0;
        uint16_t childCount = 0;
        // Heads and tails are at most 255 bytes: rules with longer ones are
        // general and pin nothing.
        uint8_t headLength = 0;
        uint8_t tailLength = 0;
        shape kind = shape::general;
        uint8_t key = 0;  // keyed | fromEnd | the key position
        static constexpr uint8_t keyed = 0x80;
        static constexpr uint8_t fromEnd = 0x40;
        static constexpr uint8_t positionBits = 0x1F;
    };
    static_assert(sizeof(ruleTest) == 32);

    // How the lemma of a simple or whole rule is built: the replacement's
    // text before its wildcard, the word without head and tail, the text
    // after the wildcard. For a segmented rule: the inner segments of the
    // pattern (from the ':' after the head to the tail's end) and the
    // replacement's text behind its '^'. Also the rest of a test: the 8
    // bytes of the tail before its last 8 (laid out as loadTail lays them
    // out), and for a segmented rule bit b & 63 for every byte b of the
    // inner segments and pairBit of every two bytes that follow each other
    // in one.
    //
    // The texts of a simple or whole rule's replacement are copied into
    // the recipe when they fit, so that the lemma is built from the cache
    // line the walk fetched for it.
    struct alignas(64) lemmaRecipe {
        const char* before = nullptr;
        const char* after = nullptr;
        uint32_t beforeLength = 0;
        uint32_t afterLength = 0;
        uint64_t tail2 = 0;
        uint64_t needs = 0;
        uint64_t needsPairs = 0;
        char own[16] = {};
    };
    static_assert(sizeof(lemmaRecipe) == 64);

    const ruleTest& test(size_t rule) const { return tests_[rule]; }
    const lemmaRecipe& recipe(size_t rule) const { return recipes_[rule]; }
    // The whole head and tail of a rule whose test pins them.
    const char* headText(size_t rule) const { return rules_.pattern(rule) + 1; }
    const char* tailText(const ruleTest& t) const {
        return rules_.pattern(t.rule) + rules_.patternLength(t.rule) - 1 - t.tailLength;
    }

    static uint64_t headMask(size_t length) { return masks_[0][length < 8 ? length : 8]; }
    static uint64_t tailMask(size_t length) { return masks_[1][length < 8 ? length : 8]; }

    // The tests of a rule's children in file order, narrowed down to those
    // whose pinned byte at the key position is the word's byte there.
    // Children that pin no byte there are in every list.
    struct candidates {
        const ruleTest* first;
        const ruleTest* last;
    };
    candidates childrenOf(const ruleTest& parent, const char* word, size_t length) const {
        if (!(parent.key & ruleTest::keyed)) {
            const ruleTest* first = listed_.data() + parent.children;
            return {first, first + parent.childCount};
        }
        // A bitmap of the bytes that have a bucket, the counts of bits
        // before each of its words (16 bits each), the list of the children
        // that pin nothing at the key position, then the buckets' lists in
        // the order of their bytes: a bucket's number is the count of bits
        // below its own.
        const uint64_t* table = buckets_.data() + parent.children;
        const size_t position = parent.key & ruleTest::positionBits;
        uint64_t range = table[5];
        if (position < length) {
            const unsigned b =
                static_cast<unsigned char>(parent.key & ruleTest::fromEnd ? word[length - 1 - position] : word[position]);
            const uint64_t below = (uint64_t{1} << (b & 63)) - 1;
            const uint64_t bits = table[b >> 6];
            if (bits >> (b & 63) & 1) range = table[6 + ones(bits & below) + (table[4] >> (16 * (b >> 6)) & 0xFFFF)];
        }
        return {listed_.data() + static_cast<uint32_t>(range), listed_.data() + (range >> 32)};
    }

    // Asks for the memory that childrenOf reads for the children of
    // parent: the key's table, or the list of an unkeyed rule.
    void prefetchChildren(const ruleTest& parent) const {
        if (parent.key & ruleTest::keyed)
            __builtin_prefetch(buckets_.data() + parent.children);
        else
            __builtin_prefetch(listed_.data() + parent.children);
    }

    static uint64_t pairBit(unsigned char a, unsigned char b) {
        return uint64_t{1} << (((unsigned{a} << 8 | b) * 0x9E3779B97F4A7C15ull) >> 58);
    }

    // A word's first and last up to 8 bytes, laid out for comparison with
    // the heads and tails of ruleTest.
    static uint64_t loadHead(const char* text, size_t length) {
        uint64_t x = 0;
        if (length >= 8) {
            std::memcpy(&x, text, 8);
        } else {
            unsigned char bytes[8] = {};
            std::memcpy(bytes, text, length);
            std::memcpy(&x, bytes, 8);
        }
        return x;
    }
    static uint64_t loadTail(const char* text, size_t length) {
        uint64_t x = 0;
        if (length >= 8) {
            std::memcpy(&x, text + length - 8, 8);
        } else {
            unsigned char bytes[8] = {};
            std::memcpy(bytes + 8 - length, text, length);
            std::memcpy(&x, bytes, 8);
        }
        return x;
    }

private:
    // The number of bits set, without relying on a popcount instruction.
    static size_t ones(uint64_t x) {
        x -= (x >> 1) & 0x5555555555555555ull;
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<size_t>((x * 0x0101010101010101ull) >> 56);
    }
    void buildTests(const std::vector<bool>& pinned, threadPool* pool);
    void testRule(size_t rule, bool pinned);
    void buildKeys(threadPool* pool);
    void keyRules(size_t first, size_t last, std::vector<uint32_t>& entries, std::vector<uint64_t>& buckets);
    static const uint64_t masks_[2][9];

    ruleFile rules_;
    textMode mode_ = textMode::utf8;
    hugePageVector<ruleTest> tests_;
    hugePageVector<lemmaRecipe> recipes_;
    // Per keyed rule: the bitmap of four words, the counts of bits before
    // each of them, the list of the children that pin nothing, then per
    // bucket its list (begin in the low half, end in the high half).
    hugePageVector<uint64_t> buckets_;
    hugePageVector<ruleTest> listed_;  // copies of the tests, list after list
};

// The mode in which a text is read: bytes when the text up to its first NUL
// byte is not valid UTF-8.
textMode modeOfText(std::string_view text);

}  // namespace brantle

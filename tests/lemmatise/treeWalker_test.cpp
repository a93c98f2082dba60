#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/support.h"
#include "lemmatise/treeWalker.h"
#include "rules/apply.h"

namespace brantle {
namespace {

using testing::compactFile;
using testing::lemmasOf;
using testing::parsed;
using testing::record;
using testing::ruleLine;
using strings = std::vector<std::string>;

// Children are tried in file order and the first one whose rule applies takes
// the word, also when a later sibling is more specific; the deepest node
// reached gives the lemma. The root has enough children for its lookup by
// word ending to be used, and a chain below shows the descent.
TEST(lemmatiseTreeWalker, FirstApplicableChildDeepestNode) {
    std::vector<ruleLine> tree = {
        {0, "^:$", "^:$"},
        {1, "^is$", "^be$"},       // whole word, before the shorter ending ^:s$
        {1, "^:ies$", "^:y$"},
        {1, "^:s$", "^:$"},
        {2, "^:ss$", "^:ss$"},     // grandchild: class stays class
        {3, "^:ness$", "^:$"},     // and a level deeper
        {1, "^was$", "^be$"},      // after ^:s$: never reached
        {1, "^un:$", "^:$"},       // any ending: tried before what follows
        {1, "^:ing$", "^:$"},
        {1, "^:ed$", "^:$"},
        {2, "^:eed$", "^:eed$"},
    };
    // Endings that no word below has make up the number of children.
    for (char c = 'a'; c <= 'i'; ++c) tree.push_back({1, std::string("^:qz") + c + "$", "^:$"});
    const indexedRules rules(parsed(compactFile(tree)));
    treeWalker l(rules);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cats", "cat"},     {"flies", "fly"},   {"is", "be"},      {"was", "wa"},
        {"class", "class"},  {"kindness", "kind"}, {"undoing", "doing"}, {"doing", "do"},
        {"walked", "walk"},  {"agreed", "agreed"}, {"dog", "dog"},   {"", ""},
        {"s", ""},
    };
    for (const auto& [word, lemma] : cases) EXPECT_EQ(lemmasOf(l, word), strings{lemma}) << word;
    EXPECT_EQ(l.deepestNode(0, "kindness"), 5);
    EXPECT_EQ(l.deepestNode(0, "dog"), 0);
}

TEST(lemmatiseTreeWalker, RootThatDoesNotApplyGivesNothing) {
    const indexedRules rules(parsed(record(0, "x\ty")));
    treeWalker l(rules);
    EXPECT_EQ(lemmasOf(l, "x"), strings{"y"});
    EXPECT_EQ(lemmasOf(l, "z"), strings{});
    EXPECT_EQ(l.deepestNode(0, "z"), -1);
}

// A tree encoded directly as records: content and children.
struct treeNode {
    std::string content;
    std::vector<treeNode> children;
};

std::string encode(const std::vector<treeNode>& chain) {
    std::string bytes;
    for (size_t k = 0; k < chain.size(); ++k) {
        std::string own = encode(chain[k].children);
        const std::string head = record(0, chain[k].content);
        const int32_t offset = k + 1 < chain.size() ? static_cast<int32_t>(head.size() + own.size()) : 0;
        bytes += record(offset, chain[k].content) + own;
    }
    return bytes;
}

// The index and the quick tests never lose a child that applies, and the
// lemmas they build are applyRule's: random trees with many children
// (endings, prefixes, infixes, whole words, texts with '$', multi-byte and
// over-long characters, heads and tails longer than the 8 and 16 bytes
// compared at once) against the plain walk, on words that also hold ':',
// '$' and NUL bytes. Words that are not UTF-8 are read byte by byte, and so
// is every word when some rule is not UTF-8.
TEST(lemmatiseTreeWalker, EndingLookupAgreesWithPlainWalk) {
    std::mt19937 random(20240607);
    // "é" and its over-long three-byte spelling; both decode to U+00E9.
    const std::vector<std::string> letters = {"a", "b", "s", "e", "\xC3\xA9", "\xE0\x83\xA9", "$"};
    // Those and a byte that opens no UTF-8 sequence for rules trained on
    // bytes; words also get a wildcard and a NUL.
    std::vector<std::string> byteLetters = letters;
    byteLetters.push_back("\xE9");
    std::vector<std::string> allLetters = byteLetters;
    allLetters.push_back(":");
    allLetters.push_back(std::string(1, '\0'));
    auto text = [&](int most, const std::vector<std::string>& from) {
        std::string t;
        if (random() % 8 == 0) most *= 5;
        for (int n = static_cast<int>(random() % (most + 1)); n > 0; --n) t += from[random() % from.size()];
        return t;
    };
    bool singleByteRules = false;
    auto content = [&]() {
        const std::vector<std::string>& from = singleByteRules ? byteLetters : letters;
        const int pairs = 1 + static_cast<int>(random() % 3);
        std::string c;
        for (int k = 0; k < pairs; ++k) c += (k ? "\t" : "") + text(2, from) + "\t" + text(2, from);
        return c;
    };
    std::function<std::vector<treeNode>(int)> chain = [&](int depth) {
        std::vector<treeNode> nodes(depth == 1 ? 40 : random() % 8);
        for (treeNode& n : nodes) {
            n.content = content();
            if (depth < 4 && random() % 3 == 0) n.children = chain(depth + 1);
        }
        return nodes;
    };
    // A word that some rule of the tree fits: its pattern with text for the
    // wildcards, sometimes spoilt by a letter.
    auto fitting = [&](const ruleFile& rules) {
        const std::string pattern = rules.pattern(random() % rules.size());
        std::string word;
        for (char c : pattern) {
            if (c == ':')
                word += text(2, allLetters);
            else if (c != '^' && c != '$')
                word += c;
        }
        if (random() % 4 == 0) word.insert(random() % (word.size() + 1), allLetters[random() % allLetters.size()]);
        return word;
    };
    size_t invalidWords = 0;
    size_t descended = 0;
    size_t shapes[4] = {};
    for (int round = 0; round < 24; ++round) {
        singleByteRules = round % 4 == 3;
        std::vector<treeNode> top(1 + round % 2);
        for (treeNode& root : top) {
            root.content = "\t\t\t";
            root.children = chain(1);
        }
        const indexedRules index(parsed(encode(top)));
        const ruleFile& rules = index.rules();
        ASSERT_EQ(index.mode(), singleByteRules ? textMode::bytes : textMode::utf8);
        for (size_t i = 0; i < rules.size(); ++i) ++shapes[static_cast<size_t>(index.test(i).kind)];
        treeWalker l(index);
        for (int w = 0; w < 800; ++w) {
            const std::string word = w % 2 ? text(6, allLetters) : fitting(rules);
            const textMode mode = singleByteRules ? textMode::bytes : modeOfText(word);
            invalidWords += modeOfText(word) == textMode::bytes;
            for (uint32_t root : rules.roots()) {
                std::string expected;
                const int64_t node = testing::plainDeepest(rules, root, word, mode, expected);
                ASSERT_EQ(l.deepestNode(root, word), node) << ::testing::PrintToString(word) << " " << rules.pattern(root) << " " << rules.replacement(root);
                EXPECT_EQ(std::string(l.treeLemma()), expected) << word;
                descended += node > static_cast<int64_t>(root);
            }
        }
    }
    // The walks went below the roots, and every shape of rule was met.
    EXPECT_GT(invalidWords, 1000u);
    EXPECT_GT(descended, 5000u);
    for (size_t count : shapes) EXPECT_GT(count, 100u);
}

// Heads and tails beyond the 8 and 16 bytes compared at once are compared
// whole: siblings that differ only before their last 8 or 16 bytes, or
// after the first 8 of their heads, each take only their own words.
TEST(lemmatiseTreeWalker, LongHeadsAndTailsAreComparedWhole) {
    const std::vector<ruleLine> tree = {
        {0, "^:$", "^:$"},
        {1, "^:xqrstuvwxabcdefgh$", "^:3$"},          // tail of 17 bytes
        {1, "^:yqrstuvwxabcdefgh$", "^:4$"},
        {1, "^:xabcdefgh$", "^:1$"},                  // 9 bytes
        {1, "^:yabcdefgh$", "^:2$"},
        {1, "^abcdefghx:$", "^5:$"},                  // head of 9 bytes
        {1, "^abcdefghy:$", "^6:$"},
        {1, "^abcdefghijklmnopqrstuvwxyz$", "^7$"},  // a whole word of 26
        {1, "^:q:xyzxyzxyzxyz$", "^:8:$"},            // an inner segment, a tail of 12
    };
    const indexedRules rules(parsed(compactFile(tree)));
    treeWalker l(rules);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1xqrstuvwxabcdefgh", "13"},
        {"1yqrstuvwxabcdefgh", "14"},
        {"1zqrstuvwxabcdefgh", "1zqrstuvw1"},
        {"0yabcdefgh", "02"},
        {"0zabcdefgh", "0zabcdefgh"},
        {"abcdefghy0", "60"},
        {"abcdefghz0", "abcdefghz0"},
        {"abcdefghijklmnopqrstuvwxyz", "7"},
        {"abcdefghijklmnopqrstuvwxyZ", "abcdefghijklmnopqrstuvwxyZ"},
        {"Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnopqrstuvwxyz"},
        {"0q1xyzxyzxyzxyz", "081"},
        {"0q1xyzxyzxyzxyZ", "0q1xyzxyzxyzxyZ"},
        {"0q1Xyzxyzxyzxyz", "0q1Xyzxyzxyzxyz"},
    };
    for (const auto& [word, lemma] : cases) {
        EXPECT_EQ(lemmasOf(l, word), strings{lemma}) << word;
        std::string expected;
        testing::plainDeepest(rules.rules(), 0, word, textMode::utf8, expected);
        EXPECT_EQ(expected, lemma) << word;
    }
}

// Heads and tails longer than a test measures (255 bytes), and a node with
// more children than an unkeyed list counts (65535, here with inner segments
// that pin nothing), still decide as the plain walk does.
TEST(lemmatiseTreeWalker, LongestTextsAndListsDecideAsThePlainWalk) {
    const std::string a300(300, 'a');
    const std::string h260(260, 'h');
    const std::vector<ruleLine> longTexts = {
        {0, "^:$", "^:$"},
        {1, "^:" + a300 + "b$", "^:X$"},
        {1, "^:" + a300 + "c$", "^:Y$"},
        {1, "^" + h260 + ":$", "^H:$"},
    };
    // 16^4 children "^:S:$" -> "^:s:$", each S four of the letters a to p.
    auto segment = [](size_t k) {
        std::string s;
        for (int d = 0; d < 4; ++d, k /= 16) s += static_cast<char>('a' + k % 16);
        return s;
    };
    std::vector<ruleLine> manyChildren = {{0, "^:$", "^:$"}};
    for (size_t k = 0; k < 65536; ++k) {
        std::string upper = segment(k);
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        manyChildren.push_back({1, "^:" + segment(k) + ":$", "^:" + upper + ":$"});
    }
    using cases = std::vector<std::pair<std::string, std::string>>;
    const std::vector<std::pair<const std::vector<ruleLine>*, cases>> trees = {
        {&longTexts,
         {{"z" + a300 + "b", "zX"}, {"z" + a300 + "c", "zY"}, {a300.substr(1) + "b", a300.substr(1) + "b"},
          {h260 + "q", "Hq"}}},
        {&manyChildren,
         {{"x" + segment(0) + "y", "xAAAAy"}, {"x" + segment(65535) + "y", "xPPPPy"},
          {"x" + segment(40000) + "y", "xAEMJy"}, {"xaaay", "xaaay"}}},
    };
    for (const auto& [tree, words] : trees) {
        const indexedRules rules(parsed(compactFile(*tree)));
        treeWalker l(rules);
        for (const auto& [word, lemma] : words) {
            std::string expected;
            testing::plainDeepest(rules.rules(), 0, word, textMode::utf8, expected);
            EXPECT_EQ(expected, lemma) << word;
            EXPECT_EQ(lemmasOf(l, word), strings{lemma}) << word;
        }
    }
}

// Several trees give their lemmas in tree order, each lemma once.
TEST(lemmatiseTreeWalker, TreesGiveDistinctLemmasInOrder) {
    const std::string identity = compactFile({{0, "^:$", "^:$"}});
    const std::string suffix = compactFile({{0, "^:$", "^:$"}, {1, "^:s$", "^:$"}});
    const std::string ies = compactFile({{0, "^:$", "^:$"}, {1, "^:ies$", "^:y$"}});
    std::string bytes;
    for (const std::string* tree : {&suffix, &identity, &ies, &suffix}) {
        if (!bytes.empty()) {
            // the previous tree's root points to this one
            size_t lastRoot = bytes.size();
            ruleFile sofar = parsed(bytes);
            lastRoot = sofar[sofar.roots().back()].position;
            const uint32_t offset = static_cast<uint32_t>(bytes.size() - lastRoot);
            for (int k = 0; k < 4; ++k) bytes[lastRoot + k] = static_cast<char>(offset >> (8 * k));
        }
        bytes += *tree;
    }
    const indexedRules rules(parsed(bytes));
    ASSERT_EQ(rules.rules().roots().size(), 4u);
    treeWalker l(rules);
    EXPECT_EQ(lemmasOf(l, "flies"), (strings{"flie", "flies", "fly"}));
    EXPECT_EQ(lemmasOf(l, "cats"), (strings{"cat", "cats"}));
    EXPECT_EQ(lemmasOf(l, "dog"), strings{"dog"});
}

// The text mode decides whether an over-long spelling of "é" is the
// character é (UTF-8) or three bytes of their own. (A rule's first segment
// is compared by characters.)
const std::string overLong = "\xE0\x83\xA9t\xC3\xA9";
const std::vector<ruleLine> acuteRule = {{0, "^:$", "^:$"}, {1, "^\xC3\xA9:$", "^e:$"}};

// Rules trained on single-byte text are applied byte by byte, to every word.
TEST(lemmatiseTreeWalker, SingleByteRulesReadEveryWordByBytes) {
    std::vector<ruleLine> lines = acuteRule;
    lines.push_back({1, "^:\xE9s$", "^:\xE9$"});
    const indexedRules bytes(parsed(compactFile(lines)));
    ASSERT_EQ(bytes.mode(), textMode::bytes);
    treeWalker l(bytes);
    EXPECT_EQ(lemmasOf(l, "caf\xE9s"), strings{"caf\xE9"});
    EXPECT_EQ(lemmasOf(l, overLong), strings{overLong});
    EXPECT_EQ(lemmasOf(l, "\xC3\xA9t\xC3\xA9"), strings{"et\xC3\xA9"});

    const indexedRules utf8(parsed(compactFile(acuteRule)));
    ASSERT_EQ(utf8.mode(), textMode::utf8);
    treeWalker asUTF8(utf8);
    EXPECT_EQ(lemmasOf(asUTF8, overLong), strings{"et\xC3\xA9"});
    treeWalker asBytes(utf8, textMode::bytes);
    EXPECT_EQ(lemmasOf(asBytes, overLong), strings{overLong});
}

// A word that is not UTF-8 is read byte by byte on its own: the words after
// it get what they get without it.
TEST(lemmatiseTreeWalker, WordThatIsNotUTF8ChangesNoOtherWord) {
    const indexedRules rules(parsed(compactFile(acuteRule)));
    treeWalker l(rules);
    EXPECT_EQ(lemmasOf(l, overLong), strings{"et\xC3\xA9"});
    EXPECT_EQ(lemmasOf(l, "\xC3\xA9t\xE9"), strings{"et\xE9"});
    EXPECT_EQ(lemmasOf(l, overLong), strings{"et\xC3\xA9"});
    EXPECT_EQ(lemmasOf(l, "\xC3\xA9t\xC3\xA9"), strings{"et\xC3\xA9"});
}

}  // namespace
}  // namespace brantle

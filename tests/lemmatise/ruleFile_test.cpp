#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lemmatise/ruleFile.h"
#include "lemmatise/support.h"

namespace brantle {
namespace {

using testing::compactFile;
using testing::rebuilt;
using testing::record;
using testing::ruleLine;

// The root with the children ^:ed$ -> ^:$ and ^:ies$ -> ^:y$, byte for byte.
const unsigned char twoChildren[32] = {
    0x00, 0x00, 0x00, 0x00, 0x09, 0x09, 0x09, 0x0A,                          // root
    0x0C, 0x00, 0x00, 0x00, 0x09, 0x09, 0x65, 0x64, 0x09, 0x0A, 0x0A, 0x0A,  // ed
    0x00, 0x00, 0x00, 0x00, 0x09, 0x09, 0x69, 0x65, 0x73, 0x09, 0x79, 0x0A,  // ies -> y
};

TEST(lemmatiseRuleFile, LoadsTheRootWithTwoChildren) {
    ruleFile rules;
    std::string error;
    ASSERT_TRUE(rules.parse(std::string(reinterpret_cast<const char*>(twoChildren), 32), error)) << error;
    const std::vector<ruleLine> expected = {{0, "^:$", "^:$"}, {1, "^:ed$", "^:$"}, {1, "^:ies$", "^:y$"}};
    EXPECT_EQ(rebuilt(rules), expected);
    EXPECT_EQ(rules.roots(), std::vector<uint32_t>{0});
    EXPECT_EQ(rules.childrenEnd(0), 3u);
    EXPECT_EQ(rules.nextSibling(1), 2u);
    EXPECT_EQ(rules.childrenEnd(1), 2u);  // no children of its own
    EXPECT_EQ(rules[2].position, 20u);
}

// Trees written by the training's writer come back rule for rule.
TEST(lemmatiseRuleFile, RebuildsWhatTheWriterWrote) {
    const std::vector<std::vector<ruleLine>> trees = {
        {{0, "^:$", "^:$"}},
        // the same 32 bytes as above
        {{0, "^:$", "^:$"}, {1, "^:ed$", "^:$"}, {1, "^:ies$", "^:y$"}},
        // whole-word rule, also under a suffix rule that cut its ending
        {{0, "^:$", "^:$"}, {1, "^walked$", "^walk$"}, {1, "^:ed$", "^:$"}, {2, "^walked$", "^walk$"}},
        // three segments under a suffix context; four segments
        {{0, "^:$", "^:$"}, {1, "^:en$", "^:$"}, {2, "^a:b:ten$", "^x:y:te$"}, {1, "^a:b:c:d$", "^w:x:y:z$"}},
        // grandchildren with context at both ends
        {{0, "^:$", "^:$"},
         {1, "^ge:en$", "^:en$"},
         {2, "^ge:ten$", "^:ten$"},
         {3, "^geb:ten$", "^b:ten$"},
         {3, "^ge:ssten$", "^:ss$"},
         {2, "^gege:en$", "^ge:en$"},
         {1, "^:ed$", "^:$"},
         {2, "^:eed$", "^:eed$"}},
        // a deep chain left at several depths at once, then a sibling
        {{0, "^:$", "^:$"},
         {1, "^:s$", "^:$"},
         {2, "^:ss$", "^:ss$"},
         {3, "^:ess$", "^:ess$"},
         {4, "^:ness$", "^:$"},
         {5, "^:iness$", "^:y$"},
         {1, "^un:$", "^:$"},
         {2, "^unde:$", "^unde:$"}},
        // a whole-word rule with a child: the child's context is the whole word
        {{0, "^:$", "^:$"}, {1, "^:e$", "^:$"}, {2, "^bee$", "^bee$"}, {3, "^bee$", "^be$"}},
        // non-ASCII text
        {{0, "^:$", "^:$"}, {1, "^:és$", "^:é$"}, {2, "^:ués$", "^:uer$"}, {1, "^über:$", "^:$"}},
    };
    for (const auto& tree : trees) {
        const std::string bytes = compactFile(tree);
        ruleFile rules;
        std::string error;
        ASSERT_TRUE(rules.parse(bytes, error)) << error;
        EXPECT_EQ(rebuilt(rules), tree);
        EXPECT_EQ(rules.roots().size(), 1u);
    }
    EXPECT_EQ(compactFile(trees[1]), std::string(reinterpret_cast<const char*>(twoChildren), 32));
}

TEST(lemmatiseRuleFile, SiblingOffsetsGiveTheTreeShape) {
    // root -> A (with A1) -> B, written as records: A's offset spans A1.
    const std::string a1 = record(0, "\t\tss\tss");
    const std::string b = record(0, "\t\ties\ty");
    const std::string a = record(static_cast<int32_t>(record(0, "\t\ts\t").size() + a1.size()), "\t\ts\t");
    ruleFile rules;
    std::string error;
    ASSERT_TRUE(rules.parse(record(0, "\t\t\t") + a + a1 + b, error)) << error;
    const std::vector<ruleLine> expected = {
        {0, "^:$", "^:$"}, {1, "^:s$", "^:$"}, {2, "^:sss$", "^:ss$"}, {1, "^:ies$", "^:y$"}};
    EXPECT_EQ(rebuilt(rules), expected);
    EXPECT_EQ(rules.childrenEnd(1), 3u);
    EXPECT_EQ(rules.nextSibling(1), 3u);
}

TEST(lemmatiseRuleFile, SeveralTopLevelTrees) {
    const std::string first = record(0, "\t\t\t") + record(0, "\t\ted\t");
    std::string merged = first + record(0, "\t\t\t") + record(0, "\t\ts\t");
    merged[0] = static_cast<char>(first.size());
    ruleFile rules;
    std::string error;
    ASSERT_TRUE(rules.parse(merged, error)) << error;
    EXPECT_EQ(rules.roots(), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(rules.childrenEnd(0), 2u);
    EXPECT_STREQ(rules.pattern(3), "^:s$");
    EXPECT_EQ(rules[3].depth, 1u);
}

}  // namespace
}  // namespace brantle

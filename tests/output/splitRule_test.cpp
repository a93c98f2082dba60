/*
 * Checks how splitRule cuts a pattern and its replacement at the colons into a segmentTable of
 * alternating slots. Text that the contexts already demand is cut from the ends of the pattern,
 * never from the replacement. The caller can also ask for the rule's own prefix and suffix, which
 * it then has to delete. The patterns here come without the enclosing "^" and "$".
 */
#include "output/splitRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/counters.h"

namespace brantle {
namespace {

struct splitCase {
    const char* pattern;
    const char* replacement;
    const char* prefixContext;
    const char* suffixContext;
    std::vector<std::string> slots;  // pattern, replacement, pattern, replacement, ...
    const char* ownPrefix;
    const char* ownSuffix;
};

std::vector<std::string> slotTexts(const segmentTable& table) {
    std::vector<std::string> texts;
    // A null slot gets its own marker, so it cannot pass for a segment with empty text.
    for (size_t i = 0; i < 2 * table.pairCount(); ++i)
        texts.push_back(table.slot(i) ? table.slot(i)->text() : "<empty>");
    return texts;
}

TEST(SplitRule, SegmentsAndOwnAffixes) {
    // In "unsung" the context "un" leaves "sung" and "ng" then leaves "su", while "sing" stays as
    // it is. A pattern without a colon has one segment, which counts as the own suffix, so its own
    // prefix is empty.
    const splitCase cases[] = {
        // the root's identity rule
        {":", ":", "", "", {"", "", "", ""}, "", ""},
        // a whole-word rule: its own suffix is the whole word
        {"walked", "walk", "", "", {"walked", "walk"}, "", "walked"},
        // three segments under a parent that demands "en" at the end
        {"a:b:ten", "x:y:te", "", "en", {"a", "x", "b", "y", "t", "te"}, "a", "t"},
        // both contexts cut off, the replacement stays whole
        {"ge:ten", ":ten", "ge", "en", {"", "", "t", "ten"}, "", "t"},
        // a grandchild of "^:ed$"
        {":eed", ":eed", "", "ed", {"", "", "e", "eed"}, "", "e"},
        // a whole-word rule under contexts keeps only its own middle
        {"unsung", "sing", "un", "ng", {"su", "sing"}, "", "su"},
        // own affixes are trimmed, the segments are not
        {" a :b c ", "x:y", "", "", {" a ", "x", "b c ", "y"}, "a", "b c"},
    };
    for (const splitCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " -> " + c.replacement);
        strng pattern(c.pattern), replacement(c.replacement);
        strng prefixContext(c.prefixContext), suffixContext(c.suffixContext);
        segmentTable table;
        strng* ownPrefix = nullptr;
        strng* ownSuffix = nullptr;
        splitRule(pattern, replacement, prefixContext, suffixContext, table, &ownPrefix, &ownSuffix);
        EXPECT_EQ(slotTexts(table), c.slots);
        // The slot after the last pair reads as null, so the table can also be walked until a null
        // slot.
        EXPECT_EQ(table.slot(2 * table.pairCount()), nullptr);
        ASSERT_NE(ownPrefix, nullptr);
        ASSERT_NE(ownSuffix, nullptr);
        EXPECT_STREQ(ownPrefix->text(), c.ownPrefix);
        EXPECT_STREQ(ownSuffix->text(), c.ownSuffix);
        // Ownership of both affixes has passed to the caller; the table does not free them.
        delete ownPrefix;
        delete ownSuffix;
    }
}

TEST(SplitRule, EveryStrngIsReleasedAndDeclinedAffixesAreNotMade) {
    // The inner block ends the life of the inputs and the table, so the count must return to this
    // value.
    const int32_t before = StrngCount;
    {
        strng pattern("ab:cd:ef"), replacement("x:y:z"), empty("");
        segmentTable table;
        splitRule(pattern, replacement, empty, empty, table, nullptr, nullptr);
        EXPECT_EQ(table.pairCount(), 3u);
        // Three for the local strngs and six for the slots, two for each of the three segments. An
        // own affix made in spite of the null arguments would raise the count.
        EXPECT_EQ(StrngCount, before + 3 + 6);
    }
    EXPECT_EQ(StrngCount, before);
}

TEST(SplitRule, MoreThanFortyNineSegmentsAreKept) {
    std::string pattern, replacement;
    for (int i = 0; i < 120; ++i) {
        if (i) {
            pattern += ':';
            replacement += ':';
        }
        pattern += "p" + std::to_string(i);
        replacement += "r" + std::to_string(i);
    }
    strng p(pattern.c_str()), r(replacement.c_str()), empty("");
    segmentTable table;
    strng* ownSuffix = nullptr;
    splitRule(p, r, empty, empty, table, nullptr, &ownSuffix);
    // Asserted before the loop, because with fewer pairs the slots read there could be null.
    ASSERT_EQ(table.pairCount(), 120u);
    for (int i = 0; i < 120; ++i) {
        EXPECT_STREQ(table.slot(2 * i)->text(), ("p" + std::to_string(i)).c_str());
        EXPECT_STREQ(table.slot(2 * i + 1)->text(), ("r" + std::to_string(i)).c_str());
    }
    // The own suffix comes from the last of all the segments, however many there are.
    EXPECT_STREQ(ownSuffix->text(), "p119");
    delete ownSuffix;
}

}  // namespace
}  // namespace brantle

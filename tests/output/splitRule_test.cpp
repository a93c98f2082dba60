#include "output/splitRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brantle {
namespace {

struct splitCase {
    const char* pattern;
    const char* replacement;
    const char* prefixContext;
    const char* suffixContext;
    std::vector<std::string> pairs;  // pattern, replacement, pattern, replacement, ...
    const char* ownPrefix;
    const char* ownSuffix;
};

std::vector<std::string> pairTexts(const ruleSegments& segments) {
    std::vector<std::string> texts;
    for (size_t k = 0; k < segments.pairCount(); ++k) {
        texts.push_back(segments.pattern[k]);
        texts.emplace_back(segments.replacementOf(k));
    }
    return texts;
}

TEST(SplitRule, SegmentsAndOwnAffixes) {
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
        // a replacement with fewer segments leaves the later pairs empty
        {"a:b:c", "x", "", "", {"a", "x", "b", "", "c", ""}, "a", "c"},
    };
    for (const splitCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " -> " + c.replacement);
        ruleSegments segments;
        ownAffixes own{"stale", "stale"};
        splitRule(c.pattern, c.replacement, c.prefixContext, c.suffixContext, segments, &own);
        EXPECT_EQ(pairTexts(segments), c.pairs);
        EXPECT_EQ(own.prefix, c.ownPrefix);
        EXPECT_EQ(own.suffix, c.ownSuffix);
    }
}

TEST(SplitRule, ReusedSegmentsHoldOnlyTheLastRule) {
    ruleSegments segments;
    splitRule("ab:cd:ef", "x:y:z", "", "", segments, nullptr);
    splitRule("gh", "i", "", "", segments, nullptr);
    EXPECT_EQ(pairTexts(segments), (std::vector<std::string>{"gh", "i"}));
}

TEST(SplitRule, ManySegmentsAreKept) {
    std::string pattern, replacement;
    for (int i = 0; i < 120; ++i) {
        if (i) {
            pattern += ':';
            replacement += ':';
        }
        pattern += "p" + std::to_string(i);
        replacement += "r" + std::to_string(i);
    }
    ruleSegments segments;
    ownAffixes own;
    splitRule(pattern, replacement, "", "", segments, &own);
    ASSERT_EQ(segments.pairCount(), 120u);
    for (size_t i = 0; i < 120; ++i) {
        EXPECT_EQ(segments.pattern[i], "p" + std::to_string(i));
        EXPECT_EQ(segments.replacementOf(i), "r" + std::to_string(i));
    }
    EXPECT_EQ(own.suffix, "p119");
}

TEST(SplitRule, TrimmedRemovesOnlyBlanksAtTheEnds) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},          {"   ", ""},        {"\t\r\n", ""},         {"  a b \n", "a b"},
        {"a", "a"},        {"\r\nx\t", "x"},   {"x  ", "x"},           {"  x", "x"},
        {" \va\f ", "\va\f"},  // other control characters stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimmed(c.text), c.expected) << testing::PrintToString(std::string(c.text));
}

TEST(SplitRule, StripContextRemovesWhatPrefixAndSuffixShare) {
    const struct {
        const char* text;
        const char* prefix;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"abc", "", "", "abc"},
        {"", "", "", ""},
        {"walked", "w", "ed", "alk"},
        {"abcdxyz", "abc", "xyz", "d"},
        {"abcxyz", "abc", "xyz", ""},
        {"abab", "aba", "bab", ""},   // the two parts would overlap
        {"aa", "a", "aa", ""},
        {"aaa", "a", "a", "a"},
        {"ab", "abc", "", ""},        // prefix longer than the text
        {"xbc", "abc", "", "xbc"},
        {"abqc", "abz", "", "qc"},    // only the bytes that agree
        {"abcz", "a", "xyz", "bc"},   // suffix not wholly found: only the agreeing end goes
        {"abc", "", "q", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripContext(c.text, c.prefix, c.suffix), c.expected)
            << '"' << c.text << "\" without \"" << c.prefix << "\" and \"" << c.suffix << '"';
}

}  // namespace
}  // namespace brantle

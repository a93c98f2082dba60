/*
 * Checks a string class that owns its buffer and counts its live objects in a global counter.
 * Appending and trimming change the object in place, whereas taking a part or stripping a context
 * returns a new heap object that the caller must delete. The tests therefore hold such results in
 * a unique_ptr or delete them by hand, and check that the source text is unchanged.
 */
#include "base/strng.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/counters.h"

namespace brantle {
namespace {

TEST(Strng, CountRisesWithEveryNewObjectAndFallsWithEveryDeletion) {
    // Counts are compared with this starting value, so objects alive elsewhere do not disturb the
    // test.
    const int32_t start = StrngCount;
    auto* text = new strng("walked");
    EXPECT_EQ(StrngCount, start + 1);
    auto* copy = new strng(*text);
    strng* part = text->substr(1, 3);
    strng* core = text->stripContext(strng("w"), strng("ed"));  // the temporaries are gone again
    // Four objects remain: text, copy, part and core.
    EXPECT_EQ(StrngCount, start + 4);

    // Replacing the buffer of an existing object does not count.
    text->cat({copy, part});
    text->cat({});
    copy->trim();
    EXPECT_EQ(StrngCount, start + 4);

    delete core;
    delete part;
    delete copy;
    delete text;
    EXPECT_EQ(StrngCount, start);
}

TEST(Strng, CopiesAreIndependentOfTheirSource) {
    char source[] = "ing";
    strng fromText(source);
    source[0] = 'X';
    EXPECT_STREQ(fromText.text(), "ing");

    strng copy(fromText);
    // The source grows to "inging" while the copy keeps "ing", which shows that they share no
    // buffer.
    fromText.cat({&copy});
    EXPECT_STREQ(fromText.text(), "inging");
    EXPECT_STREQ(copy.text(), "ing");

    strng empty("");
    EXPECT_NE(empty.text(), nullptr);
    EXPECT_STREQ(empty.text(), "");
}

TEST(Strng, CatAppendsInOrderRepeatsAndStopsAtNull) {
    strng a("ab");
    const strng c("cd");
    const strng e("e");
    a.cat({});
    EXPECT_STREQ(a.text(), "ab");
    a.cat({&c, &e, &c});
    EXPECT_STREQ(a.text(), "abcdecd");

    strng self("xy");
    // The old buffer must stay alive until both repeats are copied: "xy" plus twice "xy" gives six
    // characters.
    self.cat({&self, &self});  // reads its own old text while building the new one
    EXPECT_STREQ(self.text(), "xyxyxy");

    strng ended("1");
    // The null ends the list, so "e" is appended and "cd" after it is not.
    ended.cat({&e, nullptr, &c});
    EXPECT_STREQ(ended.text(), "1e");

    strng fromEmpty("");
    const strng empty("");
    fromEmpty.cat({&empty, &c, &empty});
    EXPECT_STREQ(fromEmpty.text(), "cd");
}

TEST(Strng, Substr) {
    const strng text("hello");
    // A negative count means up to the end, and a count that is too large is cut there: from 2,
    // both -1 and 100 give "llo". A start equal to the length, 5, gives an empty text.
    const struct {
        long start, count;
        const char* expected;
    } cases[] = {
        {0, 0, ""},      {1, 3, "ell"},     {2, 100, "llo"}, {2, -1, "llo"},
        {0, -1, "hello"}, {0, 5, "hello"},  {4, 1, "o"},     {5, -1, ""},
        {5, 3, ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<strng> part(text.substr(c.start, c.count));
        EXPECT_STREQ(part->text(), c.expected) << "substr(" << c.start << ", " << c.count << ")";
    }
    EXPECT_STREQ(text.text(), "hello");
}

TEST(Strng, TrimRemovesSpacesTabsAndLineEndsAtBothEnds) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},          {"   ", ""},        {"\t\r\n", ""},         {"  a b \n", "a b"},
        {"a", "a"},        {"\r\nx\t", "x"},   {"x  ", "x"},           {"  x", "x"},
        {" \va\f ", "\va\f"},  // other control characters stay
    };
    for (const auto& c : cases) {
        strng s(c.text);
        s.trim();
        // PrintToString shows tabs and line ends as escapes, so a failing case can be recognised.
        EXPECT_STREQ(s.text(), c.expected) << testing::PrintToString(std::string(c.text));
    }
}

TEST(Strng, StripContextRemovesWhatPrefixAndSuffixShare) {
    // The prefix is matched first and the suffix gets only what is left. With "abab", "aba" takes
    // three characters, and "bab" can then claim just the last "b", which leaves nothing.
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
    for (const auto& c : cases) {
        const strng text(c.text);
        std::unique_ptr<strng> stripped(text.stripContext(strng(c.prefix), strng(c.suffix)));
        EXPECT_STREQ(stripped->text(), c.expected)
            << '"' << c.text << "\" without \"" << c.prefix << "\" and \"" << c.suffix << '"';
        EXPECT_STREQ(text.text(), c.text);
    }
}

}  // namespace
}  // namespace brantle

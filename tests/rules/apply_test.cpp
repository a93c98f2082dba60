/*
 * Checks how short rule texts are widened to full notation, how applyRule turns a word into a
 * lemma and a mask, and how comparePatterns ranks two patterns by generality. Most words go
 * through the apply helpers, which wrap the texts in a rule that leaves them as they are and join
 * both results into one string, so a row needs a single comparison. A ruleOutput can be carried
 * from one call to the next, and several tests do so to show that old contents do not leak into
 * new results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/counters.h"
#include "rules/apply.h"
#include "rules/rulePair.h"
#include "unicode/utf8.h"

namespace brantle {
namespace {

// A rule whose texts are used exactly as given, malformed ones included.
class rawRule : public rulePair {
public:
    // The texts are copied, so the pointers given out by the two getters stay valid as long as the
    // rule lives.
    rawRule(const char* p, const char* r) : p_(p), r_(r) {}
    const char* pattern() const override { return p_.c_str(); }
    const char* replacement() const override { return r_.c_str(); }

private:
    std::string p_, r_;
};

// Applies a rule and returns "lemma|mask", or "-" when it does not apply.
std::string apply(const char* pattern, const char* replacement, const std::string& word, ruleOutput& out,
                  const applyOptions& options = {}) {
    // Nothing is widened here, so a text such as "^:" or "" reaches applyRule just as the row has
    // it.
    rawRule rule(pattern, replacement);
    if (!applyRule(rule, word.data(), word.size(), out, options)) {
        // A failed call must leave both lengths at zero, also when the buffers still hold the
        // result of an earlier word.
        EXPECT_EQ(out.lemmaLength, 0u);
        EXPECT_EQ(out.maskLength, 0u);
        return "-";
    }
    // The terminating NUL has to stand right at the reported length; a leftover from a longer
    // earlier result would make strlen disagree.
    EXPECT_EQ(std::strlen(out.lemma.data()), out.lemmaLength);
    EXPECT_EQ(std::strlen(out.mask.data()), out.maskLength);
    return std::string(out.lemma.data(), out.lemmaLength) + "|" + std::string(out.mask.data(), out.maskLength);
}

std::string apply(const char* pattern, const char* replacement, const std::string& word,
                  const applyOptions& options = {}) {
    ruleOutput out;
    return apply(pattern, replacement, word, out, options);
}

TEST(FullRulePair, ShortNotationBecomesFull) {
    struct row {
        const char* pattern;
        const char* replacement;
        const char* fullPattern;
        const char* fullReplacement;
    };
    // A side without '^' gains "^:" in front and a side without '$' gains ":$" behind, so "ic"
    // becomes "^:ic:$". Where the text already has its ':' at the open end, just the anchor is
    // added: ":b$" gives "^:b$". The replacement follows the pattern's anchoring, which is why "b"
    // paired with "^a" becomes "^b:$" and not "^:b:$".
    const row rows[] = {
        {"ed$", "$", "^:ed$", "^:$"},
        {"^un", "", "^un:$", "^:$"},
        {"ic", "ous", "^:ic:$", "^:ous:$"},
        {"", "^x", "^:$", "^x:$"},
        {"", "", "^:$", "^:$"},
        {"^ge:t$", ":en$", "^ge:t$", "^:en$"},
        {"i:g$", "ehe:$", "^:i:g$", "^:ehe:$"},
        {"x$", "$", "^:x$", "^:$"},
        {":b$", "^x:b$", "^:b$", "^x:b$"},
        {"^a", "^xa", "^a:$", "^xa:$"},
        {"^a", "b", "^a:$", "^b:$"},
        {"^a$", "^a$", "^a$", "^a$"},
        {"^:ed$", "^:$", "^:ed$", "^:$"},  // full notation passes through
        {"^:X:$", "^::$", "^:X:$", "^::$"},
    };
    for (const row& r : rows) {
        fullRulePair f(r.pattern, r.replacement);
        EXPECT_STREQ(f.pattern(), r.fullPattern) << r.pattern << " / " << r.replacement;
        EXPECT_STREQ(f.replacement(), r.fullReplacement) << r.pattern << " / " << r.replacement;
    }
}

TEST(FullRulePair, LongTextsAreKeptWhole) {
    const std::string pattern = std::string(1500, 'a') + "$";
    const std::string replacement = std::string(1200, 'b') + "$";
    fullRulePair f(pattern.c_str(), replacement.c_str());
    EXPECT_EQ(std::string(f.pattern()), "^:" + pattern);
    EXPECT_EQ(std::string(f.replacement()), "^:" + replacement);
}

TEST(FullRulePair, ConstructorsAndCountersAgree) {
    {
        // The inner block ends the life of these objects before the counters are expected back at
        // zero.
        shortRulePair s;
        EXPECT_EQ(ShortRulePairCount, 1);
        s.pattern = "ed$";
        s.replacement = "$";
        fullRulePair fromShort(s);
        fullRulePair identity;
        EXPECT_STREQ(fromShort.pattern(), "^:ed$");
        EXPECT_STREQ(fromShort.replacement(), "^:$");
        EXPECT_STREQ(identity.pattern(), "^:$");
        EXPECT_STREQ(identity.replacement(), "^:$");
        // The short rule is still alive at this point, yet RulePairCount is 2: it has a counter of
        // its own and does not enter the total.
        EXPECT_EQ(FullRulePairCount, 2);
        EXPECT_EQ(RulePairCount, 2);
    }
    EXPECT_EQ(ShortRulePairCount, 0);
    EXPECT_EQ(FullRulePairCount, 0);
    EXPECT_EQ(RulePairCount, 0);
}

TEST(ApplyRule, MatchesAndRewrites) {
    struct row {
        const char* pattern;
        const char* replacement;
        const char* word;
        const char* result;  // lemma|mask, or "-"
    };
    // The mask has one sign per matched character of the word: '=' where a wildcard took it, '#'
    // where literal text did. For "ging" with "^:i:g$" the wildcards take "g" and "n", giving
    // "=#=#", and the replacement "^:ehe:$" puts "ehe" between them: "gehen". The lemma can thus
    // be longer or shorter than the mask.
    const row rows[] = {
        {"^:ed$", "^:$", "walked", "walk|====##"},
        {"^:$", "^:$", "walked", "walked|======"},
        {"^:c$", "^:c$", "abc", "abc|==#"},
        {"^:i:g$", "^:ehe:$", "ging", "gehen|=#=#"},
        {"^ge:t$", "^:en$", "gefragt", "fragen|##====#"},
        {"^:ic:$", "^:ous:$", "mice", "mouse|=##="},
        {"^un:$", "^:$", "unhappy", "happy|##====="},
        {"^:X:$", "^::$", "abXcd", "abcd|==#=="},
        {"^a$", "^a$", "a", "a|#"},
        {"^:ed$", "^:$", "ed", "|##"},            // empty wildcard, empty lemma
        {"^:$", "^:$", "", "|"},                  // empty word
        {"^:a:$", "^:x:$", "banana", "bxnana|=#===="},  // first occurrence wins
        {"^:a$", "^:o$", "banana", "banano|=====#"},
        {"^:na:$", "^:NA:$", "banana", "baNAna|==##=="},
        {"^:ed$", "^:$", "walk", "-"},
        {"^un:$", "^:$", "happy", "-"},
        {"^a$", "^a$", "ab", "-"},
        {"^x:$", "^x:$", "walked", "-"},
        {"^:ed$", "^:x:$", "walked", "-"},        // more wildcards in the replacement
        {"^:e:d$", "^:$", "walked", "-"},         // more wildcards in the pattern
        {"^:ed$", "^:", "walked", "-"},           // replacement ends early
        {"^:ed$", "^$", "walked", "-"},           // replacement without its wildcard
        {"", "anything", "walked", "walked|======"},  // empty pattern: identity
        {":ed$", ":$", "walked", "walk|====##"},      // unanchored start: the wildcard takes the '^'
        {":^w:$", "::$", "walked", "lked|#====="},  // the first output character is dropped, whatever it is
    };
    ruleOutput shared;
    for (const row& r : rows) {
        EXPECT_EQ(apply(r.pattern, r.replacement, r.word), r.result) << r.pattern << " / " << r.replacement << " on " << r.word;
        // Reused buffers give the same results as fresh ones.
        EXPECT_EQ(apply(r.pattern, r.replacement, r.word, shared), r.result) << r.pattern << " on " << r.word;
    }
}

TEST(ApplyRule, WordEndsAtItsLengthOrAtANul) {
    const char text[] = "walkedXYZ";
    fullRulePair rule("^:ed$", "^:$");
    ruleOutput out;
    // Length 6 stops before "XYZ", so the word ends in "ed"; with length 9 the same rule fails
    // because the word then ends in "XYZ".
    ASSERT_TRUE(applyRule(rule, text, 6, out, {}));
    EXPECT_STREQ(out.lemma.data(), "walk");
    EXPECT_FALSE(applyRule(rule, text, 9, out, {}));

    const char withNul[] = "walked\0ed";
    // Nine bytes span "walked", the NUL and the second "ed". The NUL ends the word first, so the
    // mask has six signs.
    ASSERT_TRUE(applyRule(rule, withNul, 9, out, {}));
    EXPECT_STREQ(out.lemma.data(), "walk");
    EXPECT_STREQ(out.mask.data(), "====##");
}

TEST(ApplyRule, NotationCharactersInTheWordAreLiteral) {
    // A '$' inside the word ends the match early: the first occurrence of the
    // final segment wins, and the mask covers only what was matched.
    EXPECT_EQ(apply("^:$", "^:$", "a$b"), "a|=");
    EXPECT_EQ(apply("^:b$", "^:c$", "a:b"), "a:c|==#");
    // A '^' past the start of the pattern is ordinary text and matches the one in "x^y"; the two
    // adjoining wildcards of the replacement then close the gap.
    EXPECT_EQ(apply("^:^:$", "^::$", "x^y"), "xy|=#=");
}

TEST(ApplyRule, SuffixOnlyMaskKeepsOnlyTheLeadingWildcardRun) {
    // With the second option set, '=' survives just in the run at the start of the word, and the
    // rest becomes '#': "ging" gives "=###" instead of "=#=#". "gefragt" begins with literal text,
    // has no such run and is masked with '#' throughout. The lemma is not affected.
    const applyOptions suffixOnly{textMode::utf8, true};
    EXPECT_EQ(apply("^:ed$", "^:$", "walked", suffixOnly), "walk|====##");
    EXPECT_EQ(apply("^:i:g$", "^:ehe:$", "ging", suffixOnly), "gehen|=###");
    EXPECT_EQ(apply("^ge:t$", "^:en$", "gefragt", suffixOnly), "fragen|#######");
    EXPECT_EQ(apply("^:$", "^:$", "abc", suffixOnly), "abc|===");
    EXPECT_EQ(apply("^:i:g$", "^:ehe:$", "ging"), "gehen|=#=#") << "affix runs keep every wildcard";
}

TEST(ApplyRule, LongWordsAreHandledWhole) {
    const std::string stem(298, 'a');
    ruleOutput out;
    EXPECT_EQ(apply("^:ed$", "^:$", stem + "ed", out), stem + "|" + std::string(298, '=') + "##");

    // A lemma far longer than the word: the replacement's literal text grows the buffer.
    const std::string tail(600, 'x');
    const std::string replacement = "^:" + tail + "$";
    // The lemma has 602 characters but the mask has two, since the mask is measured by the word.
    EXPECT_EQ(apply("^:$", replacement.c_str(), "ab", out), "ab" + tail + "|==");

    // A long full form with a literal prefix and several wildcards, and a long lemma.
    const std::string word = "ge" + std::string(150, 'b') + "i" + std::string(150, 'c') + "t";
    // The wildcards take the b's and the c's, while "ge", "i" and "t" are literal, so the mask has
    // 2 + 150 + 1 + 150 + 1 = 304 signs.
    EXPECT_EQ(apply("^ge:i:t$", "^:ehe:en$", word, out),
              std::string(150, 'b') + "ehe" + std::string(150, 'c') + "en|##" + std::string(150, '=') + "#" +
                  std::string(150, '=') + "#");

    // Shorter words afterwards see nothing of the longer results.
    EXPECT_EQ(apply("^:ed$", "^:$", "walked", out), "walk|====##");
}

TEST(ApplyRule, WarmBuffersAreReusedWithoutAllocation) {
    ruleOutput out;
    fullRulePair rule("^:ed$", "^:$");
    const std::string longest(120, 'q');
    // Even a word that does not match sizes the buffers. After these 120 characters the words
    // below, at most 28 long, must fit without moving any of the three, so the addresses are noted
    // after this call and not before.
    ASSERT_FALSE(applyRule(rule, longest.data(), longest.size(), out, {}));
    const char* lemma = out.lemma.data();
    const char* mask = out.mask.data();
    const char* frame = out.frame.data();
    for (const char* w : {"walked", "talked", "ed", "x", "", "abcdefghijklmnopqrstuvwxyzed"}) {
        applyRule(rule, w, std::strlen(w), out, {});
        EXPECT_EQ(out.lemma.data(), lemma);
        EXPECT_EQ(out.mask.data(), mask);
        EXPECT_EQ(out.frame.data(), frame);
    }
}

TEST(ApplyRule, Utf8CharactersAreCountedAndComparedAsCodePoints) {
    EXPECT_EQ(apply("^:ß$", "^:ss$", "Fuß"), "Fuss|==#");
    EXPECT_EQ(apply("^:$", "^:$", "Häuser"), "Häuser|======");
    EXPECT_EQ(apply("^:äu:$", "^:au:$", "Häuser"), "Hauser|=##===");
    // An over-long form of U+00A9 is the same character as its short form.
    EXPECT_EQ(apply("^\xC2\xA9:$", "^:$", "\xE0\x82\xA9x"), "x|#=");
}

TEST(ApplyRule, SingleByteModeCountsBytes) {
    const applyOptions bytes{textMode::bytes, false};
    // The two bytes of "ß" get a '#' each here, where UTF-8 mode gives one.
    EXPECT_EQ(apply("^:ß$", "^:ss$", "Fuß", bytes), "Fuss|==##");
    EXPECT_EQ(apply("^:$", "^:$", "Häuser", bytes), "Häuser|=======");
    // Compared byte by byte, C2 and E0 already differ, so the two forms no longer match.
    EXPECT_EQ(apply("^\xC2\xA9:$", "^:$", "\xE0\x82\xA9x", bytes), "-");
    EXPECT_EQ(apply(":ed$", ":$", "walked", bytes), "walk|====##");
}

TEST(ApplyRule, InvalidUtf8InUtf8ModeReadsTheStrayByteAsACharacter) {
    EXPECT_EQ(apply("^:\xE9$", "^:e$", "caf\xE9"), "cafe|===#");
    // The mode is a value: a later text is read as UTF-8 again.
    EXPECT_EQ(apply("^:ß$", "^:ss$", "Fuß"), "Fuss|==#");
}

TEST(ComparePatterns, GeneralityOfPatterns) {
    struct row {
        const char* a;
        const char* b;
        int expected;
    };
    // As the rows use the results, 2 means that a is the narrower pattern, 0 that b is, and 1 that
    // they are equal. 3 means that neither covers the other although a word can match both, as
    // "ab" does for "^a:$" and "^:b$". 4 means that no word can match both, as with "^ab:$" and
    // "^ac:$".
    const row rows[] = {
        {"^:ed$", "^:$", 2},
        {"^:$", "^:ed$", 0},
        {"^w:ed$", "^:ed$", 2},
        {"^:ked$", "^:ed$", 2},
        {"^:ed$", "^:ked$", 0},
        {"^:ed$", "^:ed$", 1},
        {"^:$", "^:$", 1},
        {"^a$", "^a$", 1},
        {"^abc$", "^:$", 2},
        {"^:i:g$", "^:$", 2},
        {"^ge:t$", "^:$", 2},
        {"^:a:$", "^:$", 2},
        {"^:ab$", "^:b$", 2},
        {"^:i:g$", "^:g$", 2},
        {"^:a:b:$", "^:ab:$", 0},
        {"^a:$", "^:b$", 3},
        {"^:i:$", "^:e:$", 3},
        {"^:x:y:$", "^:y:x:$", 3},
        {"^ab:$", "^ac:$", 4},
        {"^:ab$", "^:cb$", 4},
        {"^b$", "^:ab$", 4},
        {"^b$", "^bc:$", 4},
        {"^a$", "^b$", 4},
        {"^ab$", "^a$", 4},
        {"^ge:$", "^g:$", 2},
        {"^:en$", "^:n$", 2},
    };
    for (const row& r : rows) {
        // Both patterns are copied with their NUL into writable storage of exactly their size; the
        // checks after the call show that neither text was altered.
        std::vector<char> a(r.a, r.a + std::strlen(r.a) + 1);
        std::vector<char> b(r.b, r.b + std::strlen(r.b) + 1);
        EXPECT_EQ(comparePatterns(a.data(), b.data()), r.expected) << r.a << " vs " << r.b;
        EXPECT_STREQ(a.data(), r.a);
        EXPECT_STREQ(b.data(), r.b);
    }
}

TEST(ComparePatterns, SameBufferOnBothSides) {
    // Both arguments are one array, so a change made to one side during the comparison would show
    // in the other.
    char p[] = "^:i:g$";
    EXPECT_EQ(comparePatterns(p, p), 1);
    EXPECT_STREQ(p, "^:i:g$");
}

TEST(ComparePatterns, ManySegments) {
    // Beyond the segments held without allocation.
    std::string a = "^";
    for (int i = 0; i < 150; ++i) a += ":x";
    a += ":$";
    std::string moreSpecific = a;
    // Inserting before the '$' turns the last segment from "$" into "y$", which narrows the
    // pattern at its end.
    moreSpecific.insert(moreSpecific.size() - 1, "y");
    EXPECT_EQ(comparePatterns(a.c_str(), a.c_str()), 1);
    EXPECT_EQ(comparePatterns(moreSpecific.c_str(), a.c_str()), 2);
    EXPECT_EQ(comparePatterns(a.c_str(), moreSpecific.c_str()), 0);

    patternSegments segments;
    splitSegments(a.c_str(), segments);
    // 152 is "^", 150 times "x" and "$": the anchors stay with their segments and the colons are
    // dropped.
    ASSERT_EQ(segments.size(), 152u);
    EXPECT_EQ(segments[0], "^");
    EXPECT_EQ(segments[20], "x");
    EXPECT_EQ(segments.back(), "$");
}

TEST(ComparePatterns, SplitAndEnds) {
    patternSegments a;
    patternSegments b;
    splitSegments("^ge:t$", a);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], "^ge");
    EXPECT_EQ(a[1], "t$");
    splitSegments("^abc$", b);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], "^abc$");
    EXPECT_FALSE(compatibleEnds(a, b));  // "ge" against "ab"

    splitSegments("^g:$", b);
    // Starts fit when one is the beginning of the other, as "^g" is of "^ge". Ends fit likewise
    // from the back: "$" closes "t$", and further down "at$" fits "t$" while "as$" does not.
    EXPECT_TRUE(compatibleEnds(a, b));
    EXPECT_TRUE(compatibleEnds(b, a));
    splitSegments("^:at$", b);
    EXPECT_TRUE(compatibleEnds(a, b));
    splitSegments("^:as$", b);
    EXPECT_FALSE(compatibleEnds(a, b));
}

}  // namespace
}  // namespace brantle

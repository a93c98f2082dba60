#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/counters.h"
#include "rules/apply.h"
#include "tree/candidates.h"
#include "rules/store.h"
#include "tree/candidates_support.h"
#include "tree/competition/competition.h"
#include "rules/vertexPointer.h"
#include "tree/inductionContext.h"
#include "unicode/utf8.h"

namespace brantle {
namespace {

using testing::heldPair;
using testing::recordingSink;
using testing::ruleTexts;
using rules = std::vector<ruleTexts>;

class candidateTest : public ::testing::Test {
protected:
    candidateStore parents{10};
    competition comp;
    vertexPointerPool links;
    inductionContext context{comp, links};
    const candidateRule* rule(const char* pattern, const char* replacement) {
        const fullRulePair f(pattern, replacement);
        bool isNew = false;
        return parents.candidateFor(f, isNew);
    }
    const candidateRule* root() { return rule("^:$", "^:$"); }

    rules propose(heldPair& p, const rulePair* parent, bool pairIsRight = false) {
        recordingSink sink;
        ::testing::internal::CaptureStderr();
        proposeCandidates(p.pair, sink, parent, pairIsRight, context);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "") << p.word << " / " << p.lemma;
        return sink.rules;
    }
};

struct workedExample {
    const char* word;
    const char* lemma;
    bool utf8;
    const char* wordMarks;
    const char* lemmaMarks;
    const char* shortPattern;
    const char* shortReplacement;
    rules inserted;
};

// Marks, first rule and inserted candidates of pairs under the identity rule.
TEST_F(candidateTest, pairsUnderTheRootRule) {
    const workedExample examples[] = {
        {"walked", "walk", true, "====##", "====", "ed$", "$", {{"^:ed$", "^:$"}}},
        {"gefragt", "fragen", true, "##====#", "====##", "^ge:t$", ":en$", {{"^ge:t$", "^:en$"}}},
        {"ging", "gehen", true, "=#=#", "=###=", "i:g$", "ehe:$", {{"^:i:g$", "^:ehe:$"}}},
        {"mice", "mouse", true, "=##=", "=###=", "ic", "ous", {{"^:ic:$", "^:ous:$"}}},
        {"unhappy", "happy", true, "##=====", "=====", "^un", "", {{"^un:$", "^:$"}}},
        {"abx", "ab", true, "==#", "==", "x$", "$", {{"^:x$", "^:$"}}},
        // The first rule is the identity itself: one literal at each end instead.
        {"abc", "abc", true, "===", "===", "", "", {{"^a:$", "^a:$"}, {"^:c$", "^:c$"}}},
        {"ab", "xab", true, "==", "#==", "", "^x", {{"^a:$", "^xa:$"}, {"^:b$", "^x:b$"}}},
        {"a", "a", true, "=", "=", "", "", {{"^a$", "^a$"}}},
        // Of two equally long runs the leftmost is common: the final ab goes.
        {"abab", "ab", true, "==##", "==", "ab$", "$", {{"^:ab$", "^:$"}}},
        // Stretches apart in the word but adjacent in the lemma.
        {"abXcd", "abcd", true, "==#==", "====", "X", "", {{"^:X:$", "^::$"}}},
        // One mark per character: code points in UTF-8 mode, bytes otherwise.
        {"H\xC3\xA4user", "Haus", true, "=#==##", "=#==", "\xC3\xA4:er$", "a:$", {{"^:\xC3\xA4:er$", "^:a:$"}}},
        {"H\xC3\xA4user", "Haus", false, "=##==##", "=#==", "\xC3\xA4:er$", "a:$", {{"^:\xC3\xA4:er$", "^:a:$"}}},
        {"\xC3\xA4", "\xC3\xA3", true, "#", "#", "^\xC3\xA4$", "^\xC3\xA3$", {{"^\xC3\xA4$", "^\xC3\xA3$"}}},
        {"\xC3\xA4", "\xC3\xA3", false, "=#", "=#", "\xA4$", "\xA3$", {{"^:\xA4$", "^:\xA3$"}}},
    };
    const candidateRule* parent = root();
    for (const workedExample& e : examples) {
        SCOPED_TRACE(std::string(e.word) + " / " + e.lemma + (e.utf8 ? " (UTF-8)" : " (bytes)"));
        context.apply.mode = e.utf8 ? textMode::utf8 : textMode::bytes;
        heldPair p(e.word, e.lemma);
        ruleTemplate t;
        alignPair(p.pair, t, context.apply.mode);
        EXPECT_EQ(t.wordMarks, e.wordMarks);
        EXPECT_EQ(t.lemmaMarks, e.lemmaMarks);
        applyParentMask(t, p.pair.matchMask, false);
        shortRulePair s;
        makeShortRulePair(p.pair, t, s, context.apply.mode);
        EXPECT_EQ(s.pattern, e.shortPattern);
        EXPECT_EQ(s.replacement, e.shortReplacement);
        EXPECT_EQ(propose(p, parent), e.inserted);

        candidateStore store(1000);
        addCandidates(p.pair, store, parent, false, context);
        EXPECT_EQ(store.count(), static_cast<int32_t>(e.inserted.size()));
        for (const ruleTexts& r : e.inserted) {
            bool isNew = true;
            store.candidateFor(fullRulePair(r.first.c_str(), r.second.c_str()), isNew);
            EXPECT_FALSE(isNew) << r.first << " / " << r.second;
        }
    }
}

TEST_F(candidateTest, firstRuleEqualToTheParentGetsOneLiteralPerBoundary) {
    const candidateRule* parent = rule("^:ed$", "^:$");
    ruleOutput out;
    ASSERT_TRUE(applyRule(*parent, "walked", 6, out, {}));
    heldPair p("walked", "walk", std::string(out.mask.data(), out.maskLength));
    EXPECT_EQ(p.pair.matchMask, "====##");
    EXPECT_EQ(propose(p, parent, true), (rules{{"^w:ed$", "^w:$"}, {"^:ked$", "^:k$"}}));
}

// Common characters that the parent rule fixed stay literal in the candidate.
TEST_F(candidateTest, parentLiteralsStayLiteral) {
    const candidateRule* parent = rule("^ab:$", "^ab:$");
    heldPair p("abcd", "abc", "##==");
    ruleTemplate t;
    alignPair(p.pair, t, context.apply.mode);
    applyParentMask(t, p.pair.matchMask, false);
    EXPECT_EQ(t.wordMarks, "##=#");
    EXPECT_EQ(t.lemmaMarks, "##=");
    EXPECT_EQ(propose(p, parent), (rules{{"^ab:d$", "^ab:$"}}));
}

// No single literal more gives a rule that yields the lemma, so the search
// goes one level deeper below each boundary mark in turn.
TEST_F(candidateTest, deeperSearchRunsOnlyWhenNoSingleLiteralWorks) {
    const candidateRule* parent = root();
    {
        heldPair p("bababa", "babba");
        EXPECT_EQ(propose(p, parent), (rules{{"^b:ba:$", "^b:b:$"}}));
    }
    {
        // The branch below boundary mark 1 finds its rule before the branch
        // below mark 2 is searched; branches that find one stop there.
        heldPair p("abbabaa", "abbaaa");
        recordingSink sink;
        proposeCandidates(p.pair, sink, parent, false, context);
        EXPECT_EQ(sink.rules, (rules{{"^a:ab:$", "^a:a:$"}, {"^:aba:$", "^:aa:$"}}));
        // Templates: the call's own, the first level's and the second level's;
        // short pairs: the first rule's and the one under test.
        const std::vector<std::pair<int32_t, int32_t>> depth2(2, {3, 2});
        EXPECT_EQ(sink.countsSeen, depth2);
        EXPECT_EQ(RuleTemplateCount, 0);
        EXPECT_EQ(ShortRulePairCount, 0);
    }
}

TEST_F(candidateTest, workCountersReturnToTheirStartValues) {
    const candidateRule* parent = root();
    // Counts from other values than 0; the tests that follow find theirs again.
    const auto templates = RuleTemplateCount.load(), shortPairs = ShortRulePairCount.load();
    RuleTemplateCount.store(5);
    ShortRulePairCount.store(7);
    {
        heldPair p("walked", "walk");
        recordingSink sink;
        proposeCandidates(p.pair, sink, parent, false, context);
        EXPECT_EQ(sink.countsSeen, (std::vector<std::pair<int32_t, int32_t>>{{6, 8}}));
    }
    {
        heldPair p("abc", "abc");
        recordingSink sink;
        proposeCandidates(p.pair, sink, parent, true, context);
        EXPECT_EQ(sink.countsSeen, (std::vector<std::pair<int32_t, int32_t>>{{7, 9}, {7, 9}}));
    }
    {
        candidateStore store(1000);
        heldPair p("bababa", "babba");
        addCandidates(p.pair, store, parent, false, context);
        EXPECT_EQ(store.count(), 1);
    }
    EXPECT_EQ(RuleTemplateCount, 5);
    EXPECT_EQ(ShortRulePairCount, 7);
    RuleTemplateCount.store(templates);
    ShortRulePairCount.store(shortPairs);
}

TEST_F(candidateTest, specialiseStartsAtTheGivenBoundaryAndCountsHeldCandidates) {
    const candidateRule* parent = root();
    heldPair p("abc", "abc");
    ruleTemplate t;
    alignPair(p.pair, t, context.apply.mode);
    recordingSink sink;
    EXPECT_EQ(specialise(p.pair, sink, t, parent, 2, context), 1);
    EXPECT_EQ(sink.rules, (rules{{"^:c$", "^:c$"}}));

    candidateStore store(1000);
    EXPECT_EQ(specialise(p.pair, store, t, parent, 1, context), 2);
    EXPECT_EQ(specialise(p.pair, store, t, parent, 1, context), 2);
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(specialise(p.pair, store, t, parent, 3, context), 0);
}

TEST_F(candidateTest, aValidFirstRuleAlreadyHeldIsNotSpecialised) {
    const candidateRule* parent = root();
    candidateStore store(1000);
    heldPair walked("walked", "walk");
    heldPair talked("talked", "talk");
    addCandidates(walked.pair, store, parent, false, context);
    addCandidates(talked.pair, store, parent, false, context);
    EXPECT_EQ(store.count(), 1);
}

// The store gives the candidates of pairs in the order the pairs came, the
// later pair's candidate of a pattern first, as the ties between them need.
TEST_F(candidateTest, pairsReachTheStoreInCallOrder) {
    const candidateRule* parent = root();
    candidateStore store(1000);
    heldPair first("walked", "walk");
    heldPair second("walked", "walks");
    addCandidates(first.pair, store, parent, false, context);
    addCandidates(second.pair, store, parent, false, context);
    std::vector<std::string> order;
    for (int32_t b = 0; b < store.size(); ++b)
        for (const candidateRule* v = store.bucketHead(b); v; v = v->next.get())
            if (std::string(v->pattern()) == "^:ed$") order.emplace_back(v->replacement());
    EXPECT_EQ(order, (std::vector<std::string>{"^:s$", "^:$"}));
}

TEST_F(candidateTest, aWrongPairWithoutCandidateIsReported) {
    const candidateRule* parent = rule("^ab$", "^x$");
    heldPair p("ab", "ab", "##");
    candidateStore store(1000);
    ::testing::internal::CaptureStderr();
    addCandidates(p.pair, store, parent, false, context);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Cannot construct rule for trainingpair ab\tab Based on parent {^ab$\t^x$}\n");
    EXPECT_EQ(store.count(), 0);

    ::testing::internal::CaptureStderr();
    addCandidates(p.pair, store, parent, true, context);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(store.count(), 0);
}

TEST(candidateMarks, parentMaskTurnsEveryFixedCommonCharacterLiteral) {
    struct example {
        const char* wordMarks;
        const char* lemmaMarks;
        const char* mask;
        const char* wordAfter;
        const char* lemmaAfter;
    };
    const example examples[] = {
        // Two neighbouring common characters both fixed by the parent.
        {"====", "====", "##==", "##==", "##=="},
        {"====", "====", "=##=", "=##=", "=##="},
        // The k-th '=' of the word pairs with the k-th '=' of the lemma.
        {"#==#==", "==##==", "=##=#=", "#####=", "#####="},
        // Beyond the end of the mask everything counts as a wildcard.
        {"====", "====", "#", "#===", "#==="},
        {"==", "==", "", "==", "=="},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(std::string(e.wordMarks) + " / " + e.lemmaMarks + " under " + e.mask);
        ruleTemplate t{e.wordMarks, e.lemmaMarks};
        applyParentMask(t, e.mask, false);
        EXPECT_EQ(t.wordMarks, e.wordAfter);
        EXPECT_EQ(t.lemmaMarks, e.lemmaAfter);
    }
}

TEST(candidateMarks, suffixOnlyKeepsTheLeadingCommonRunOfEachString) {
    ruleTemplate t{"==#==", "===="};
    applyParentMask(t, "=====", true);
    EXPECT_EQ(t.wordMarks, "==###");
    EXPECT_EQ(t.lemmaMarks, "====");
    ruleTemplate u{"#===", "=#=="};
    applyParentMask(u, "", true);
    EXPECT_EQ(u.wordMarks, "####");
    EXPECT_EQ(u.lemmaMarks, "=###");
}

TEST(candidateMarks, boundaryMarksAreEdgesOfCommonStretches) {
    struct example {
        const char* wordMarks;
        const char* lemmaMarks;
        bool suffixOnly;
        std::vector<std::pair<size_t, size_t>> marks;
    };
    const example examples[] = {
        {"====##", "====", false, {{0, 0}, {3, 3}}},
        {"===#==", "=====", false, {{0, 0}, {2, 2}, {4, 3}, {5, 4}}},
        {"=#=#", "=###=", false, {{0, 0}, {2, 4}}},
        {"##", "##", false, {}},
        // The word ends do not count in suffix-only runs.
        {"===", "===", true, {}},
        {"==###", "====", true, {{1, 1}}},
        // Word '=' beyond the last lemma '=' have no partner: the scan ends.
        {"====#", "==#", true, {{1, 1}}},
        {"===", "####", true, {}},
        {"====", "==", true, {}},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(std::string(e.wordMarks) + " / " + e.lemmaMarks);
        std::vector<std::pair<size_t, size_t>> found;
        for (const boundaryMark& m : boundaryMarks(ruleTemplate{e.wordMarks, e.lemmaMarks}, e.suffixOnly))
            found.emplace_back(m.word, m.lemma);
        EXPECT_EQ(found, e.marks);
    }
}

TEST(candidateMarks, normalisationAnchorsEndsThatAreNotBothCommon) {
    struct example {
        const char* pattern;
        const char* replacement;
        const char* shortPattern;
        const char* shortReplacement;
    };
    const example examples[] = {
        {":ic:", ":ous:", "ic", "ous"},      // both ends open
        {"un:", ":", "^un", ""},             // anchored start, open end
        {":a:", ":b", "a:$", "b$"},          // pattern ends common, replacement literal
        {":a", ":b:", "a$", "b:$"},          // and the other way round
        {"ge:t", ":en", "^ge:t$", ":en$"},   // both literal
        {":ed", ":", "ed$", "$"},            // empty replacement
        {":", ":x", "$", "x$"},              // empty pattern
        {":", ":", "", ""},                  // the identity
        {":", "x:", "", "^x"},
        {"", "", "^$", "^$"},                // empty full form and lemma
        {"a", "", "^a$", "^$"},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(std::string(e.pattern) + " / " + e.replacement);
        shortRulePair s;
        s.pattern = e.pattern;
        s.replacement = e.replacement;
        normaliseShortRulePair(s);
        EXPECT_EQ(s.pattern, e.shortPattern);
        EXPECT_EQ(s.replacement, e.shortReplacement);
    }
}

TEST_F(candidateTest, validityNeedsAMoreSpecificPatternAndTheExactLemma) {
    heldPair p("walked", "walk");
    shortRulePair s;
    s.pattern = "ed$";
    s.replacement = "$";
    EXPECT_TRUE(isValidCandidate(s, p.pair, root(), context));
    EXPECT_TRUE(isValidCandidate(s, p.pair, nullptr, context));
    EXPECT_FALSE(isValidCandidate(s, p.pair, rule("^:ed$", "^:$"), context));  // equivalent
    EXPECT_FALSE(isValidCandidate(s, p.pair, rule("^:ked$", "^:k$"), context));  // more general
    s.replacement = "s$";
    EXPECT_FALSE(isValidCandidate(s, p.pair, root(), context));  // walks
    s.pattern = "x$";
    s.replacement = "$";
    EXPECT_FALSE(isValidCandidate(s, p.pair, root(), context));  // does not apply
    heldPair shorter("walked", "wal");
    s.pattern = "ed$";
    EXPECT_FALSE(isValidCandidate(s, shorter.pair, root(), context));
}

TEST_F(candidateTest, suffixOnlyCandidatesChangeOnlyTheEnd) {
    context.apply.suffixOnly = true;
    const candidateRule* parent = root();
    struct example {
        const char* word;
        const char* lemma;
        rules inserted;
    };
    const example examples[] = {
        {"walked", "walk", {{"^:ed$", "^:$"}}},
        // No common start: the whole word is literal.
        {"gefragt", "fragen", {{"^gefragt$", "^fragen$"}}},
        // More common characters at the start of the lemma than of the word:
        // the unpaired ones are copied literally.
        {"abXcd", "abcd", {{"^:Xcd$", "^:cd$"}}},
        {"abc", "Xabc", {{"^abc$", "^Xabc$"}}},
        {"abc", "abcX", {{"^:c$", "^:cX$"}}},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(std::string(e.word) + " / " + e.lemma);
        heldPair p(e.word, e.lemma);
        EXPECT_EQ(propose(p, parent), e.inserted);
    }
    // The ends of the word are no boundaries here, so a word equal to its
    // lemma has no candidate; it is right under the root and says nothing.
    heldPair same("abc", "abc");
    EXPECT_EQ(propose(same, parent, true), rules{});
}

// A caller's template whose word marks hold more '=' than the lemma marks:
// only the paired ones can be boundaries, the rest is copied literally.
TEST_F(candidateTest, suffixOnlyUnpairedWordMarksAreNoBoundaries) {
    context.apply.suffixOnly = true;
    heldPair p("abcde", "abX");
    recordingSink sink;
    EXPECT_EQ(specialise(p.pair, sink, ruleTemplate{"====#", "==#"}, root(), 1, context), 1);
    EXPECT_EQ(sink.rules, (rules{{"^:bcde$", "^:bX$"}}));
}

TEST_F(candidateTest, wordsLongerThanTheOldTextLimits) {
    const candidateRule* parent = root();
    const std::string stem(1500, 'x');
    heldPair p(stem + "ed", stem);
    ruleTemplate t;
    alignPair(p.pair, t, context.apply.mode);
    EXPECT_EQ(t.wordMarks, std::string(1500, '=') + "##");
    EXPECT_EQ(t.lemmaMarks, std::string(1500, '='));
    EXPECT_EQ(propose(p, parent), (rules{{"^:ed$", "^:$"}}));

    heldPair same(std::string(1200, 'y') + "z", std::string(1200, 'y') + "z");
    EXPECT_EQ(propose(same, parent, true), (rules{{"^y:$", "^y:$"}, {"^:z$", "^:z$"}}));

    // A long whole-word rule: nothing in common.
    heldPair apart(std::string(1100, 'a'), std::string(1100, 'b'));
    EXPECT_EQ(propose(apart, parent), (rules{{"^" + std::string(1100, 'a') + "$", "^" + std::string(1100, 'b') + "$"}}));
}

}  // namespace
}  // namespace brantle

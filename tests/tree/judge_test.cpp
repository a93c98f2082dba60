/*
 * Checks how judgePair tries one rule on a pair: it applies the rule to the word, compares the
 * output with the lemma and reports right, wrong or not applicable. The verdict also goes into the
 * pair's right and wrong flags, while the other flags and the match mask keep their values, and
 * the rule's own text and mask end up in the ruleOutput. Pairs are reused from call to call, so a
 * new verdict has to replace the old one.
 */
#include <gtest/gtest.h>

#include "data/trainingPair.h"
#include "rules/apply.h"
#include "rules/rulePair.h"
#include "tree/judge.h"

namespace brantle {
namespace {

TEST(JudgePair, RightWrongOrNotApplicable) {
    // Texts point into a line, as they do into a word list; nothing is NUL-terminated.
    const char line[] = "walked\twalkers\n";
    trainingPair pair;
    pair.word = line;
    pair.wordLength = 6;
    pair.lemma = line + 7;
    pair.matchMask = "######";
    pair.hasMatchMask = true;
    const uint32_t rightOrWrong = trainingPair::right | trainingPair::wrong;
    const uint32_t kept = trainingPair::ambiguous | trainingPair::pending;
    ruleOutput out;

    struct row {
        const char* pattern;
        const char* replacement;
        uint64_t lemmaLength;
        judgement expected;
    };
    // The length alone picks the lemma out of walkers: 4 gives walk, 5 walke, 6 walker. The prefix
    // rows catch a comparison that stops at the end of the shorter text.
    const row rows[] = {
        {"^:ed$", "^:$", 4, judgement::right},          // walk
        {"^:ed$", "^:er$", 6, judgement::right},        // walker
        {"^:ed$", "^:ers$", 7, judgement::right},       // walkers
        {"^:ed$", "^:$", 5, judgement::wrong},          // walk is a prefix of walke
        {"^:ed$", "^:er$", 4, judgement::wrong},        // walk is a prefix of walker
        {"^:$", "^:$", 4, judgement::wrong},
        {"^:ing$", "^:$", 4, judgement::notApplicable},
    };
    for (const row& r : rows) {
        pair.lemmaLength = r.lemmaLength;
        // Both verdict bits start set, so a stale one shows; after notApplicable neither may
        // remain.
        pair.flags = rightOrWrong | kept;
        fullRulePair rule(r.pattern, r.replacement);
        EXPECT_EQ(judgePair(rule, pair, out, {}), r.expected) << r.pattern << " / " << r.replacement;
        uint32_t wanted = 0;
        if (r.expected == judgement::right) wanted = trainingPair::right;
        if (r.expected == judgement::wrong) wanted = trainingPair::wrong;
        EXPECT_EQ(pair.flags, wanted | kept) << r.pattern << " / " << r.replacement;
        EXPECT_EQ(pair.matchMask, "######");
    }
    fullRulePair rule("^:ed$", "^:$");
    judgePair(rule, pair, out, {});
    EXPECT_STREQ(out.lemma.data(), "walk");
    EXPECT_STREQ(out.mask.data(), "====##");
}

TEST(JudgePair, EmptyLemma) {
    trainingPair pair;
    pair.word = "ed";
    pair.wordLength = 2;
    pair.lemma = "";
    pair.lemmaLength = 0;
    fullRulePair strip("^:ed$", "^:$");
    fullRulePair identity;
    ruleOutput out;
    EXPECT_EQ(judgePair(strip, pair, out, {}), judgement::right);
    // The identity turns ed into ed, which is not the empty lemma.
    EXPECT_EQ(judgePair(identity, pair, out, {}), judgement::wrong);
    EXPECT_EQ(pair.flags, static_cast<uint32_t>(trainingPair::wrong));
}

}  // namespace
}  // namespace brantle

// Wrong pairs that no candidate can take end the run with a report.
#include <gtest/gtest.h>

#include "base/counters.h"
#include "brantle/error.h"
#include "induceFixture.h"

namespace brantle {
namespace {

using testing::inductionPass;

const char* const reportHead =
    "***** (This happens if one or more wrongly lemmatised words aren't handled by any candidate "
    "rules.)\n"
    "***** (List of candidate rules:)\n"
    "***** pv:";

// The report that reportInductionFailure throws, with what it printed on
// the standard output.
struct failure {
    std::string message;
    int status = 0;
    std::string out;
};
failure reportOf(const std::vector<candidateRule*>& candidates, long first, const trainingPair* wrong,
                 inductionContext& context) {
    failure f;
    ::testing::internal::CaptureStdout();
    try {
        reportInductionFailure(candidates, first, wrong, context);
    } catch (const error& e) {
        f.message = e.what();
        f.status = e.exitStatus();
    }
    f.out = ::testing::internal::GetCapturedStdout();
    return f;
}

TEST(induceFailure, theReportListsCandidatesAndUnmatchedPairs) {
    inductionPass pass("walked\twalk\nab\tx\ncd\t\n");
    std::vector<candidateRule*> candidates;
    bool isNew = false;
    candidates.push_back(pass.store->candidateFor(fullRulePair("^:ed$", "^:$"), isNew));
    candidates.push_back(pass.store->candidateFor(fullRulePair("^a:$", "^xa:$"), isNew));
    trainingPair& ab = pass.pair("ab", "x");
    trainingPair& cd = pass.pair("cd", "");
    ab.next = &cd;
    cd.next = nullptr;
    const failure f = reportOf(candidates, 2, &ab, pass.context);
    EXPECT_EQ(f.message, std::string("***** first:2 >= lastN:2\n") + reportHead +
                             "i=0:{^:ed$\t^:$}\n"
                             "i=1:{^a:$\t^xa:$}\n"
                             "***** (List of unmatched words that need better lemmatisation rule(s):)\n"
                             "\n***** Wrong:\n"
                             "ab\tx\n"
                             "cd\t\n"
                             "\n***** BRANTLE failed\n");
    EXPECT_EQ(f.status, -1);
    EXPECT_EQ(f.out, "");
}

TEST(induceFailure, withoutWrongPairsTheListIsEmpty) {
    inductionPass pass("walked\twalk\n");
    const failure f = reportOf({}, 0, nullptr, pass.context);
    EXPECT_EQ(f.message, std::string("***** first:0 >= lastN:0\n") + reportHead +
                             "***** (List of unmatched words that need better lemmatisation rule(s):)\n"
                             "\n***** Wrong:\n"
                             "\n***** BRANTLE failed\n");
}

TEST(induceFailure, verboseRunsSayItOnTheStandardOutputToo) {
    inductionPass pass("walked\twalk\n");
    pass.context.verbose = true;
    EXPECT_EQ(reportOf({}, 0, nullptr, pass.context).out, "\nBRANTLE failed\n");
}

// A wrong pair that proposes no candidate: a ':' in its full form reads as a
// wildcard in its whole-word rule, which then has no partner in the
// replacement. (The word list reader leaves such pairs out, so this one is
// made by hand.) Once the other pair's rule is used, nothing is left for it.
// The failure unwinds the induction and leaves nothing alive.
TEST(induceFailure, usedUpCandidatesEndTheRunAndLeaveNothingBehind) {
    const int32_t pairsBefore = TrainingPairCount;
    {
        inductionPass pass("walked\twalk\n");
        const std::string word = "a:b", lemma = "c";
        trainingPair odd;
        odd.word = word.data();
        odd.wordLength = word.size();
        odd.lemma = lemma.data();
        odd.lemmaLength = lemma.size();
        pass.trainingList->next = &odd;
        ::testing::internal::CaptureStderr();
        std::string message;
        try {
            pass.build();
        } catch (const error& e) {
            message = e.what();
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Cannot construct rule for trainingpair a:b\tc Based on parent {^:$\t^:$}\n"
                  "\n***** destroyed all remaining untested rule candidates because they have become "
                  "inapplicable\n"
                  "\n***** DANGER first 1 >= lastN 1\n");
        EXPECT_NE(message.find("***** first:1 >= lastN:1\n"), std::string::npos) << message;
        EXPECT_NE(message.find("***** pv:i=0:{^:ed$\t^:$}\n"), std::string::npos) << message;
        EXPECT_NE(message.find("\n***** Wrong:\na:b\tc\n\n***** BRANTLE failed\n"), std::string::npos) << message;
        pass.destroy();
    }
    EXPECT_EQ(TrainingPairCount, pairsBefore);
    for (const InstanceCounter& c : instanceCounters) EXPECT_EQ(*c.value, 0) << c.label;
}

}  // namespace
}  // namespace brantle

// Wrong pairs that no candidate can take end the run with a report.
#include <gtest/gtest.h>

#include "base/settings.h"
#include "induceFixture.h"

namespace brantle {
namespace {

using testing::competitionNamed;
using testing::inductionPass;

// The text as a POSIX extended regular expression that matches it literally.
std::string literally(const std::string& text) {
    std::string re;
    for (char c : text) {
        if (std::strchr(".[]{}()\\*+?^$|", c) != nullptr) re += '\\';
        re += c;
    }
    return re;
}

const char* const reportHead =
    "***** (This happens if one or more wrongly lemmatised words aren't handled by any candidate "
    "rules.)\n"
    "***** (List of candidate rules:)\n"
    "***** pv:";

TEST(induceFailureDeathTest, theReportListsCandidatesAndUnmatchedPairs) {
    inductionPass pass("walked\twalk\nab\tx\ncd\t\n");
    std::vector<vertex*> candidates;
    bool isNew = false;
    candidates.push_back(pass.store->getVertex(fullRulePair("^:ed$", "^:$"), isNew));
    candidates.push_back(pass.store->getVertex(fullRulePair("^a:$", "^xa:$"), isNew));
    trainingPair& ab = pass.pair("ab", "x");
    trainingPair& cd = pass.pair("cd", "");
    ab.next = &cd;
    cd.next = nullptr;
    const std::string expected = std::string("***** first:2 >= lastN:2\n") + reportHead +
                                 "i=0:{^:ed$\t^:$}\n"
                                 "i=1:{^a:$\t^xa:$}\n"
                                 "***** (List of unmatched words that need better lemmatisation rule(s):)\n"
                                 "\n***** Wrong:\n"
                                 "ab\tx\n"
                                 "cd\t\n"
                                 "\n***** BRANTLE failed\n";
    EXPECT_EXIT(reportInductionFailure(candidates, 2, &ab), ::testing::ExitedWithCode(255),
                literally(expected));
}

TEST(induceFailureDeathTest, withoutWrongPairsTheListIsEmpty) {
    inductionPass pass("walked\twalk\n");
    std::vector<vertex*> candidates;
    const std::string expected = std::string("***** first:0 >= lastN:0\n") + reportHead +
                                 "***** (List of unmatched words that need better lemmatisation rule(s):)\n"
                                 "\n***** Wrong:\n"
                                 "\n***** BRANTLE failed\n";
    EXPECT_EXIT(reportInductionFailure(candidates, 0, nullptr), ::testing::ExitedWithCode(255),
                literally(expected) + "$");
}

TEST(induceFailureDeathTest, verboseRunsSayItOnTheStandardOutputToo) {
    inductionPass pass("walked\twalk\n");
    std::vector<vertex*> candidates;
    verbose = true;
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the death test sees the standard error only
            reportInductionFailure(candidates, 0, nullptr);
        },
        ::testing::ExitedWithCode(255), "\nBRANTLE failed\n");
    verbose = false;
}

// A wrong pair that proposes no candidate: a ':' in its full form reads as a
// wildcard in its whole-word rule, which then has no partner in the
// replacement. (The word list reader leaves such pairs out, so this one is
// made by hand.) Once the other pair's rule is used, nothing is left for it.
TEST(induceFailureDeathTest, usedUpCandidatesEndTheRun) {
    comp = competitionNamed("sugar");
    inductionPass pass("walked\twalk\n");
    const std::string word = "a:b", lemma = "c";
    trainingPair odd;
    odd.word = word.data();
    odd.wordLength = word.size();
    odd.lemma = lemma.data();
    odd.lemmaLength = lemma.size();
    pass.trainingList->next = &odd;
    EXPECT_EXIT(pass.build(), ::testing::ExitedWithCode(255),
                literally("Cannot construct rule for trainingpair a:b\tc Based on parent {^:$\t^:$}\n") +
                    ".*" + literally("***** first:1 >= lastN:1\n") + ".*" +
                    literally("***** pv:i=0:{^:ed$\t^:$}\n") + ".*" +
                    literally("\n***** Wrong:\na:b\tc\n\n***** BRANTLE failed\n"));
    pass.trainingList->next = nullptr;
}

}  // namespace
}  // namespace brantle

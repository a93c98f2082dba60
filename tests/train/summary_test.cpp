// The end-of-run summary: warnings counted by their lines, the lines for
// each rule file and where the warnings can be read.
#include "run/trainSummary.h"

#include <gtest/gtest.h>

#include <string>

#include "brantle/error.h"

namespace brantle {
namespace {

TEST(TrainSummary, WarningsAreTheLinesThatAreNotBlank) {
    EXPECT_EQ(countWarnings(""), 0u);
    // A line of only spaces, tabs or a carriage return is as blank as an empty one.
    EXPECT_EQ(countWarnings("\n\n \t\r\n"), 0u);
    EXPECT_EQ(countWarnings("\n***** DANGER first 2 >= lastN 2\n\n***** destroyed all\n"), 2u);
    // The last line counts even when no line feed ends it.
    EXPECT_EQ(countWarnings("one\ntwo without a line feed"), 2u);
}

TEST(TrainSummary, LinesPerRuleFileAndWhereTheWarningsAre) {
    runFigures figures;
    // After the name come rules, pairs, pairs right at top-1 and pairs right at any: 302,576 of
    // 304,040 gives 99.52%, 303,979 gives 99.98%. The second entry covers the singular "1 rule"
    // and zero hits.
    figures.files = {{"out/rules0", 146517, 304040, 302576, 303979}, {"out/rules1", 1, 304040, 0, 0}};
    figures.passes = 2;
    figures.seconds = 10.46;
    const std::string head = "trained on 304,040 distinct pairs in 2 passes, 10.5 s\n"
                             "cutoff 0: 146,517 rules in out/rules0, training pairs right: 99.52% top-1, 99.98% any\n"
                             "cutoff 1: 1 rule in out/rules1, training pairs right: 0.00% top-1, 0.00% any\n"
                             "(top-1: the first lemma the file gives is the pair's; any: the pair's lemma is among "
                             "those given)\n";
    const struct {
        size_t warnings;
        warningsShown shown;
        std::string last;
    } cases[] = {
        {0, warningsShown::nowhere, "no warnings\n"},
        {1, warningsShown::nowhere, "1 warning; see --reports or --verbose\n"},
        {5686, warningsShown::nowhere, "5,686 warnings; see --reports or --verbose\n"},
        {2, warningsShown::inFile, "2 warnings; see out/warnings.txt\n"},
        {2, warningsShown::above, "2 warnings (above)\n"},
    };
    for (const auto& c : cases) {
        figures.warnings = c.warnings;
        figures.shown = c.shown;
        // Set in every case, yet the path may appear in the text only for inFile.
        figures.warningsFile = "out/warnings.txt";
        EXPECT_EQ(summaryText(figures), head + c.last);
    }

    // passes stays unset, so "1 pass" rests on the default of runFigures. Only the first line is
    // compared; 0.04 s rounds down to 0.0.
    runFigures one;
    one.files = {{"rules0", 2, 1, 1, 1}};
    one.seconds = 0.04;
    EXPECT_EQ(summaryText(one).substr(0, summaryText(one).find('\n')), "trained on 1 distinct pair in 1 pass, 0.0 s");
}

TEST(TrainSummary, BytesThatAreNoRuleFileAreAnError) {
    try {
        measureRuleFile("out/rules0", "not a rule file", textMode::utf8, {});
        // Reached only if nothing was thrown; it records a failure, as the catch block's checks
        // would then never run.
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        // rfind with position 0 tests for a prefix: the message must begin with the file name
        // passed in.
        EXPECT_EQ(std::string(e.what()).rfind("out/rules0: ", 0), 0u) << e.what();
        EXPECT_EQ(e.exitStatus(), 2);
    }
}

}  // namespace
}  // namespace brantle

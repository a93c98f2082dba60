// The end-of-run summary: warnings counted by their lines, the lines for
// each rule file and where the warnings can be read.
#include "run/trainSummary.h"

#include <gtest/gtest.h>

#include <string>

#include "brantle/error.h"
#include "brantle/training.h"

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
        size_t notes;
        std::string file;
        std::string last;
    } cases[] = {
        {0, warningsShown::nowhere, 0, "", "no warnings\n"},
        {1, warningsShown::nowhere, 0, "", "1 warning; see --reports or --verbose\n"},
        {5686, warningsShown::nowhere, 0, "", "5,686 warnings; see --reports or --verbose\n"},
        {2, warningsShown::inFile, 0, "out/warnings.txt", "2 warnings; see out/warnings.txt\n"},
        {2, warningsShown::above, 0, "", "2 warnings (above)\n"},
        // The notes on the rule search are counted apart, as harmless.
        {0, warningsShown::nowhere, 24, "", "no warnings; 24 notes on the rule search (harmless; kept by --reports)\n"},
        {0, warningsShown::inFile, 1, "out/warnings.txt",
         "no warnings; 1 note on the rule search (harmless; in out/warnings.txt)\n"},
        {3, warningsShown::above, 1200, "out/warnings.txt",
         "3 warnings (above); 1,200 notes on the rule search (harmless; in out/warnings.txt)\n"},
    };
    for (const auto& c : cases) {
        figures.warnings = c.warnings;
        figures.shown = c.shown;
        figures.notes = c.notes;
        figures.warningsFile = c.file;
        EXPECT_EQ(summaryText(figures), head + c.last);
    }

    runFigures one;
    one.files = {{"rules0", 2, 1, 1, 1}};
    one.seconds = 0.04;
    EXPECT_EQ(summaryText(one).substr(0, summaryText(one).find('\n')), "trained on 1 distinct pair in 1 pass, 0.0 s");
}

TEST(TrainSummary, NotesOnTheRuleSearchAreSortedFromTheWarnings) {
    const std::string setUp = "setCompetitionFunction(functionname:sugar,extra:en,suffixonly:false,parmstxt:(null))";
    const struct {
        std::string output, warnings;
        std::string keptOutput, keptWarnings;
        size_t notes;
    } cases[] = {
        {setUp, "", "", "", 0},
        {setUp + "minparmsoff = 0 \nline 2000\n", "", "line 2000\n", "", 0},
        {"", "\n***** DANGER first 3 >= lastN 3\n\n***** destroyed all remaining untested rule candidates because "
             "they have become inapplicable\n***** FAIRLY BIG THIS TRAINING SET IS! 1 < 2 N=   3\n",
         "", "", 3},
        {"", "Left out 1 pairs whose full form or lemma contains ':'\n\n***** DANGER first 2 >= lastN 2\n"
             "no training pairs in x.txt; check the column option\n",
         "", "Left out 1 pairs whose full form or lemma contains ':'\nno training pairs in x.txt; check the column option\n",
         1},
        // Only the set-up line at the start goes; the induction's failure report stays.
        {"verbose line\n" + setUp + "\n", "***** first:2 >= lastN:2\n***** BRANTLE failed\n", "verbose line\n" + setUp + "\n",
         "***** first:2 >= lastN:2\n***** BRANTLE failed\n", 0},
    };
    for (const auto& c : cases) {
        const trainingMessages sorted = sortTrainingMessages(c.output, c.warnings);
        EXPECT_EQ(sorted.output, c.keptOutput) << c.output;
        EXPECT_EQ(sorted.warnings, c.keptWarnings) << c.warnings;
        EXPECT_EQ(sorted.noteCount, c.notes) << c.warnings;
        EXPECT_EQ(countWarnings(sorted.notes), c.notes);
    }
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

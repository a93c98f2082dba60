// Two-pass training and the combining of rule files: the commands printed,
// the combined files, final names and what a failing combining step leaves.
// Combining happens in the trainer's own process: a program named like the
// combiner, beside the trainer or on PATH, is never started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support.h"

namespace brantle::driver_testing {
namespace {

using lines = std::vector<std::string>;

TEST(Combining, TwoPassesWithOutputNameCopyMeldAndSettleTheNames) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules", "-v"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printedCommands(r.out),
              (lines{"copy rules0 rules_01", "copy rules0 rules0_ambi", "copy rules1 rules_11",
                     "copy rules1 rules1_ambi", "copy rules0 rules_02",
                     "rulemeld rules0_ambi rules_02 rules0_ambi", "copy rules1 rules_12",
                     "rulemeld rules1_ambi rules_12 rules1_ambi"}));
    EXPECT_FALSE(folder.has("meld.log")) << "no combiner program was started";

    // Each final file holds the first pass's tree, then the second pass's.
    for (const std::string j : {"0", "1"}) {
        const std::vector<std::string> trees = treesOf(folder.read("rules" + j));
        ASSERT_EQ(trees.size(), 2u) << j;
        EXPECT_GT(recordCount(trees[1]), 0) << j;
    }
    for (const char* gone : {"rules_01", "rules_02", "rules_11", "rules_12", "rules0_ambi", "rules1_ambi"})
        EXPECT_FALSE(folder.has(gone)) << gone;
}

// The combined cutoff-0 file without an output name: rules.lem holds the
// first pass's rules (renamed from rules_01.lem), then the second pass's,
// which stay in rules_02.lem byte for byte.
TEST(Combining, WithoutOutputNameRulesLemGathersTheCutoffZeroRules) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    folder.write("rules.lem", "rules of an earlier run");
    const std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar", "-c", "0", "-v"};
    runResult r = folder.run(arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printedCommands(r.out),
              (lines{"del rules.lem", "ren rules_01.lem rules.lem", "rulemeld rules.lem rules_02.lem rules.lem2",
                     "del rules.lem", "ren rules.lem2 rules.lem"}));
    const std::vector<std::string> trees = treesOf(folder.read("rules.lem"));
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[1], folder.read("rules_02.lem"));
    EXPECT_GT(recordCount(trees[0]), 0);
    EXPECT_FALSE(folder.has("rules_01.lem"));
    EXPECT_FALSE(folder.has("rules.lem2"));
    EXPECT_FALSE(folder.has("meld.log"));
}

// A combining step that fails (its output cannot be put in place: a folder
// holds the name) is reported as the combiner reports it and fails the run;
// rules.lem keeps the first pass's rules.
TEST(Combining, FailingCombiningFailsTheRunAndKeepsTheFirstPassRules) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    mkdir(folder.file("rules.lem2").c_str(), 0755);
    folder.write("rules.lem2/keep", "");
    runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-c", "0", "-v"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(printedCommands(r.out),
              (lines{"del rules.lem", "ren rules_01.lem rules.lem", "rulemeld rules.lem rules_02.lem rules.lem2"}));
    EXPECT_NE(r.err.find("\nrulemeld: cannot write rules.lem2: Is a directory\n"), std::string::npos) << r.err;
    const std::vector<std::string> trees = treesOf(folder.read("rules.lem"));
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_NE(trees[0], folder.read("rules_02.lem"));
}

// Neither a combiner beside the trainer nor one on PATH is started, and the
// combined file is the same either way. File names with spaces stay whole.
TEST(Combining, NoCombinerProgramIsStarted) {
    std::string combined;
    for (const bool onPath : {false, true}) {
        SCOPED_TRACE(onPath ? "on PATH" : "beside");
        workFolder folder;
        folder.write("words.txt", homographWords());
        folder.write("r s", "rules of an earlier run");
        mkdir(folder.file("bin").c_str(), 0755);
        installExecutable(folder.file("bin/rulemeld"), plantedCombiner());
        const std::string path = folder.file("bin");
        runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-c", "0", "-o", "r s"}, {path.c_str()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(folder.has("meld.log"));
        EXPECT_FALSE(folder.has("bin/meld.log"));
        // F: the combined cutoff-0 rules; F0: the last pass's cutoff-0 rules.
        const std::vector<std::string> trees = treesOf(folder.read("r s"));
        ASSERT_EQ(trees.size(), 2u);
        EXPECT_EQ(trees[1], folder.read("r s0"));
        if (combined.empty()) combined = folder.read("r s");
        EXPECT_EQ(folder.read("r s"), combined);
        for (const char* gone : {"r s_01", "r s_02", "r s0_ambi"}) EXPECT_FALSE(folder.has(gone)) << gone;
    }
}

// When an accumulated "_ambi" file cannot be made, the run fails at once:
// the final names keep what they held, and no pass file is left.
TEST(Combining, AFailingCopyFailsTheRunAndLeavesTheFinalNamesAlone) {
    workFolder blocked;
    blocked.write("words.txt", homographWords());
    blocked.write("rules1", "rules of an earlier run");
    // A folder where the first accumulated file belongs stops the copy.
    mkdir(blocked.file("rules0_ambi").c_str(), 0755);
    blocked.write("rules0_ambi/keep", "");
    const std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules", "-v"};
    runResult r = blocked.run(arguments);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(printedCommands(r.out), (lines{"copy rules0 rules_01", "copy rules0 rules0_ambi"}));
    EXPECT_NE(r.err.find("Cannot copy rules_01 to rules0_ambi: rules0_ambi: Is a directory\n"), std::string::npos)
        << r.err;
    EXPECT_FALSE(blocked.has("rules0"));
    EXPECT_EQ(blocked.read("rules1"), "rules of an earlier run");
    for (const char* gone : {"rules_01", "rules_11", "rules_02", "rules1_ambi", "2_nexttrain"})
        EXPECT_FALSE(blocked.has(gone)) << gone;
}

// With an extra name the cutoff-0 rule files carry its tag, so there is no
// rules_01.lem to rename: the earlier run's rules.lem is gone and none is
// made, and the second pass's combining fails the run.
TEST(Combining, ExtraNameWithoutOutputNameLeavesNoRulesLem) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    folder.write("rules.lem", "rules of an earlier run");
    runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-c", "0", "-e", "en"});
    EXPECT_EQ(r.exitCode, 255) << r.err;
    EXPECT_FALSE(folder.has("rules.lem"));
    EXPECT_FALSE(folder.has("rules.lem2"));
    EXPECT_GT(recordCount(folder.read("rules_0en1.lem")), 0);
    EXPECT_GT(recordCount(folder.read("rules_0en2.lem")), 0);
    // The second pass's combining finds no rules.lem to add to.
    EXPECT_NE(r.err.find("\nrulemeld: rules.lem: cannot open: "), std::string::npos) << r.err;
}

TEST(Combining, NoCutoffRunsNoCommand) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-o", "out", "-v"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printedCommands(r.out), lines{});
    EXPECT_TRUE(folder.has("2_nexttrain")) << "the list makes a second pass";
    EXPECT_GT(recordCount(folder.read("out")), 0);
    for (const char* gone : {"out0", "out0_ambi", "out_01", "rules.lem"}) EXPECT_FALSE(folder.has(gone)) << gone;
}

}  // namespace
}  // namespace brantle::driver_testing

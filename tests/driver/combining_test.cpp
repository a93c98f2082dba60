// Two-pass training and the combining of rule files: the commands run, the
// rule combiner's arguments, final names and what a failing combiner leaves.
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
    EXPECT_EQ(folder.read("meld.log"),
              "3|rules0_ambi|rules_02|rules0_ambi|\n3|rules1_ambi|rules_12|rules1_ambi|\n");

    // The combiner saw the first pass's rules and the second pass's copy; the
    // result replaced the second pass's own rule file.
    for (const std::string j : {"0", "1"}) {
        const std::string firstPass = folder.read("rules" + j + "_ambi.seen");
        const std::string secondPass = folder.read("rules_" + j + "2.seen");
        EXPECT_GT(recordCount(firstPass), 0) << j;
        EXPECT_GT(recordCount(secondPass), 0) << j;
        EXPECT_EQ(folder.read("rules" + j), firstPass + secondPass) << j;
    }
    for (const char* gone : {"rules_01", "rules_02", "rules_11", "rules_12", "rules0_ambi", "rules1_ambi"})
        EXPECT_FALSE(folder.has(gone)) << gone;
}

TEST(Combining, FailingCombinerEndsThePassCombiningAndKeepsTheFirstPassRules) {
    workFolder working;
    workFolder failing;
    for (const workFolder* f : {&working, &failing}) f->write("words.txt", homographWords());
    failing.write("meld.fail", "");
    const std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules", "-v"};
    ASSERT_EQ(working.run(arguments).exitCode, 0);
    runResult r = failing.run(arguments);
    EXPECT_EQ(r.exitCode, 0) << "the first pass's rules were delivered";
    EXPECT_EQ(printedCommands(r.out),
              (lines{"copy rules0 rules_01", "copy rules0 rules0_ambi", "copy rules1 rules_11",
                     "copy rules1 rules1_ambi", "copy rules0 rules_02",
                     "rulemeld rules0_ambi rules_02 rules0_ambi"}));
    EXPECT_EQ(failing.read("rules0"), working.read("rules0_ambi.seen"));
    EXPECT_EQ(failing.read("rules1"), working.read("rules1_ambi.seen"));
    for (const char* gone : {"rules_01", "rules_02", "rules_11", "rules0_ambi", "rules1_ambi"})
        EXPECT_FALSE(failing.has(gone)) << gone;
}

// The combiner is looked for beside the executable, then on PATH; one that
// cannot be started counts as failing. Each file name is one argument.
TEST(Combining, CombinerIsFoundBesideThenOnPathAndGetsThreeArguments) {
    struct place {
        const char* name;
        bool beside;
        bool onPath;
        bool fails;
    };
    const place places[] = {
        {"beside", true, false, false},
        {"on PATH", false, true, false},
        {"beside, failing", true, false, true},
        {"nowhere", false, false, false},
    };
    std::string firstPass;
    std::string secondPass;
    for (const place& p : places) {
        SCOPED_TRACE(p.name);
        workFolder folder(p.beside);
        folder.write("words.txt", homographWords());
        folder.write("r s", "rules of an earlier run");
        mkdir(folder.file("bin").c_str(), 0755);
        if (p.onPath) installExecutable(folder.file("bin/rulemeld"), standInCombiner());
        if (p.fails) folder.write("meld.fail", "");
        const std::string path = folder.file("bin");
        runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-c", "0", "-o", "r s"}, {path.c_str()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        if (p.beside || p.onPath) {
            EXPECT_EQ(folder.read("meld.log"), "3|r s0_ambi|r s_02|r s0_ambi|\n");
        } else {
            EXPECT_FALSE(folder.has("meld.log"));
        }
        if (firstPass.empty()) {
            firstPass = folder.read("r s0_ambi.seen");
            secondPass = folder.read("r s_02.seen");
            ASSERT_GT(recordCount(firstPass), 0);
            ASSERT_GT(recordCount(secondPass), 0);
        }
        // F: the combined cutoff-0 rules, or the first pass's when combining
        // failed; F0: the last pass's cutoff-0 rules.
        const bool combined = !p.fails && (p.beside || p.onPath);
        EXPECT_EQ(folder.read("r s"), combined ? firstPass + secondPass : firstPass);
        EXPECT_EQ(folder.read("r s0"), secondPass);
        for (const char* gone : {"r s_01", "r s_02", "r s0_ambi"}) EXPECT_FALSE(folder.has(gone)) << gone;
    }
}

TEST(Combining, WithoutOutputNameRulesLemGathersTheCutoffZeroRules) {
    workFolder working;
    workFolder failing;
    for (const workFolder* f : {&working, &failing}) {
        f->write("words.txt", homographWords());
        f->write("rules.lem", "rules of an earlier run");
    }
    failing.write("meld.fail", "");
    const std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar", "-c", "0", "-v"};
    runResult r = working.run(arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printedCommands(r.out),
              (lines{"del rules.lem", "ren rules_01.lem rules.lem", "rulemeld rules.lem rules_02.lem rules.lem2",
                     "del rules.lem", "ren rules.lem2 rules.lem"}));
    const std::string firstPass = working.read("rules.lem.seen");
    EXPECT_GT(recordCount(firstPass), 0) << "the earlier run's rules.lem was not replaced";
    EXPECT_EQ(working.read("rules.lem"), firstPass + working.read("rules_02.lem"));
    EXPECT_EQ(working.read("rules_02.lem.seen"), working.read("rules_02.lem"));
    EXPECT_FALSE(working.has("rules_01.lem"));
    EXPECT_FALSE(working.has("rules.lem2"));

    r = failing.run(arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printedCommands(r.out),
              (lines{"del rules.lem", "ren rules_01.lem rules.lem", "rulemeld rules.lem rules_02.lem rules.lem2"}));
    EXPECT_EQ(failing.read("rules.lem"), firstPass);
    EXPECT_EQ(failing.read("rules_02.lem"), working.read("rules_02.lem"));

    // A combiner that reports success without writing its output: the
    // renaming finds no rules.lem2 and the first pass's rules stay.
    workFolder silent;
    silent.write("words.txt", homographWords());
    silent.write("meld.silent", "");
    r = silent.run(arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printedCommands(r.out), printedCommands(working.run(arguments).out));
    EXPECT_EQ(silent.read("rules.lem"), firstPass);
}

// When the accumulated "_ambi" files cannot be made, renaming them onto the
// final names fails, and the rule files this run wrote under those names stay.
TEST(Combining, MissingAccumulatedFilesLeaveThisRunsRuleFiles) {
    workFolder blocked;
    workFolder reference;
    for (const workFolder* f : {&blocked, &reference}) f->write("words.txt", homographWords());
    // A folder where the first accumulated file belongs stops the copy.
    mkdir(blocked.file("rules0_ambi").c_str(), 0755);
    blocked.write("rules0_ambi/keep", "");
    const std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules", "-v"};
    runResult r = blocked.run(arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printedCommands(r.out),
              (lines{"copy rules0 rules_01", "copy rules0 rules0_ambi", "copy rules0 rules_02",
                     "rulemeld rules0_ambi rules_02 rules0_ambi"}));
    ASSERT_EQ(reference.run(arguments).exitCode, 0);
    // Both hold the second pass's rules, as its training wrote them.
    EXPECT_EQ(blocked.read("rules0"), reference.read("rules_02.seen"));
    EXPECT_EQ(blocked.read("rules1"), reference.read("rules_12.seen"));
    EXPECT_FALSE(blocked.has("rules_01"));
    EXPECT_FALSE(blocked.has("rules_02"));
}

// With an extra name the cutoff-0 rule files carry its tag, so there is no
// rules_01.lem to rename: the earlier run's rules.lem is gone and none is made.
TEST(Combining, ExtraNameWithoutOutputNameLeavesNoRulesLem) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    folder.write("rules.lem", "rules of an earlier run");
    runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-c", "0", "-e", "en"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(folder.has("rules.lem"));
    EXPECT_FALSE(folder.has("rules.lem2"));
    EXPECT_GT(recordCount(folder.read("rules_0en1.lem")), 0);
    EXPECT_GT(recordCount(folder.read("rules_0en2.lem")), 0);
    EXPECT_EQ(folder.read("meld.log"), "3|rules.lem|rules_02.lem|rules.lem2|\n");
}

TEST(Combining, NoCutoffRunsNoCommand) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-o", "out", "-v"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printedCommands(r.out), lines{});
    EXPECT_FALSE(folder.has("meld.log"));
    EXPECT_TRUE(folder.has("2_nexttrain")) << "the list makes a second pass";
    EXPECT_GT(recordCount(folder.read("out")), 0);
    for (const char* gone : {"out0", "out0_ambi", "out_01", "rules.lem"}) EXPECT_FALSE(folder.has(gone)) << gone;
}

}  // namespace
}  // namespace brantle::driver_testing

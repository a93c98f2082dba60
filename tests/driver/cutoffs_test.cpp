// Rule files per cutoff and the files one training pass leaves, through runs
// of the brantle executable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace brantle::driver_testing {
namespace {

// Record counts of the named rule files; every file must be a sound compact file.
std::vector<int> recordsOf(const tempFolder& folder, const std::vector<std::string>& names) {
    std::vector<int> counts;
    for (const std::string& name : names) {
        EXPECT_TRUE(folder.has(name)) << name;
        counts.push_back(recordCount(folder.read(name)));
        EXPECT_GT(counts.back(), 0) << name;
    }
    return counts;
}

void expectEachSmaller(const std::vector<int>& counts) {
    for (size_t j = 1; j < counts.size(); ++j)
        EXPECT_LT(counts[j], counts[j - 1]) << "cutoff " << j << " does not prune further";
}

TEST(RuleFilesPerCutoff, WithoutOutputNameFourFilesNamedByCutoffAndTag) {
    workFolder folder;
    folder.write("words.txt", plainWords());
    programResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-e", "en"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> counts = recordsOf(
        folder, {"rules_0en1.lem", "rules_1en1.lem", "rules_2en1.lem", "rules_3en1.lem"});
    expectEachSmaller(counts);
    // The last numberOfRules file of each cutoff was written with its file.
    for (int j = 0; j <= 3; ++j) EXPECT_EQ(numberOfRules(folder, j), counts[j]) << j;
    EXPECT_FALSE(folder.has("rules_4en1.lem"));
    EXPECT_FALSE(folder.has("rules.lem")) << "nothing is combined without a cutoff";
    EXPECT_FALSE(folder.has("meld.log"));
    for (int j = 0; j <= 3; ++j) EXPECT_FALSE(folder.has("rules_" + std::to_string(j) + "en1.lel"));
}

TEST(RuleFilesPerCutoff, OutputNameAndCutoffNumberTheFilesAndPruneStepByStep) {
    workFolder folder;
    folder.write("words.txt", plainWords());
    programResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-c", "2", "-o", "rules"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> counts = recordsOf(folder, {"rules0", "rules1", "rules2"});
    expectEachSmaller(counts);
    for (int j = 0; j <= 2; ++j) EXPECT_EQ(numberOfRules(folder, j), counts[j]) << j;
    // One pass: the files reach their names by way of "_ambi" copies, and
    // neither those nor the pass copies stay.
    for (const char* gone : {"rules3", "rules0_ambi", "rules1_ambi", "rules2_ambi", "rules_01",
                             "rules_11", "rules_21", "rules", "rules.lem"})
        EXPECT_FALSE(folder.has(gone)) << gone;
}

// The branch without merging: no cutoff, a cutoff without an output name, and
// an output name without a cutoff prune the same tree the same way.
TEST(RuleFilesPerCutoff, BranchWithoutMergingGivesTheSameRulesUnderEveryName) {
    workFolder none;
    workFolder cutoffOnly;
    workFolder nameOnly;
    for (const workFolder* f : {&none, &cutoffOnly, &nameOnly}) f->write("words.txt", plainWords());
    ASSERT_EQ(none.run({"-i", "words.txt", "-f", "sugar"}).status, 0);
    ASSERT_EQ(cutoffOnly.run({"-i", "words.txt", "-f", "sugar", "-c", "3"}).status, 0);
    ASSERT_EQ(nameOnly.run({"-i", "words.txt", "-f", "sugar", "-c", "x", "-o", "out.lem"}).status, 0);

    // Cutoff 3: four files, the cutoff-0 one moved to rules.lem.
    EXPECT_EQ(cutoffOnly.read("rules.lem"), none.read("rules_01.lem"));
    EXPECT_FALSE(cutoffOnly.has("rules_01.lem"));
    for (int j = 1; j <= 3; ++j) {
        const std::string name = "rules_" + std::to_string(j) + "1.lem";
        EXPECT_EQ(cutoffOnly.read(name), none.read(name)) << name;
    }
    // One name for all four: the file holds the cutoff-3 rules at the end.
    EXPECT_EQ(nameOnly.read("out.lem"), none.read("rules_31.lem"));
    EXPECT_NE(nameOnly.read("out.lem"), none.read("rules_01.lem"));
    for (const char* gone : {"rules_01.lem", "rules_31.lem", "out.lem0", "rules.lem"})
        EXPECT_FALSE(nameOnly.has(gone)) << gone;
}

TEST(RuleFilesPerCutoff, CutoffZeroWritesOnlyTheUnprunedTree) {
    workFolder pruned;
    workFolder zero;
    pruned.write("words.txt", plainWords());
    zero.write("words.txt", plainWords());
    ASSERT_EQ(pruned.run({"-i", "words.txt", "-f", "sugar", "-c", "2", "-o", "rules"}).status, 0);
    programResult r = zero.run({"-i", "words.txt", "-f", "sugar", "-c", "0", "-o", "rules"});
    ASSERT_EQ(r.status, 0) << r.err;
    // F: the combined cutoff-0 rules (one pass: the pass's own); F0: the last
    // pass's cutoff-0 rules.
    EXPECT_EQ(zero.read("rules"), pruned.read("rules0"));
    EXPECT_EQ(zero.read("rules0"), pruned.read("rules0"));
    EXPECT_FALSE(zero.has("numberOfRules_1.txt"));
    for (const char* gone : {"rules1", "rules0_ambi", "rules_01"}) EXPECT_FALSE(zero.has(gone)) << gone;
}

}  // namespace
}  // namespace brantle::driver_testing

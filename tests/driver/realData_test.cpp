// Training runs on real word lists: the exact set of files a run leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace brantle::driver_testing {
namespace {

// The list is read where it lies and not copied into the work folder, so the expected file sets
// below do not name it.
std::string sharedList(const char* name) { return std::string(BRANTLE_SHARED_DATA) + "/" + name; }

// fileNames() returns sorted names, so the expected ones need the same order for a plain
// comparison. Duplicates stay, so a name listed twice fails the test.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The reports, pair files and statistics of one pass with the given name tag
// and pass digit.
std::vector<std::string> passFiles(const std::string& tag, char digit) {
    // Tag "en1" with digit '1' gives words_en1.txt but 1_done: the last four names carry the digit
    // alone, not the extra name.
    const std::string d(1, digit);
    return {"ambiguouspairs_" + tag + ".txt", "availabletrainingpairs_" + tag + ".txt",
            "words_" + tag + ".txt",          "statistics_" + tag + ".txt",
            d + "_nexttrain",                 d + "_done",
            d + "_combined",                  d + "_disambtrain"};
}

// A failed ASSERT leaves only this helper; the calling test goes on. Without it an empty text
// would pass, as the loop would have no line to check.
void expectCountersZero(const std::string& statistics) {
    ASSERT_FALSE(statistics.empty());
    for (const std::string& line : consoleLines(statistics)) {
        if (line.find(" seconds") != std::string::npos) continue;
        // Counter names are padded to 28 columns, as in "VertexCount" plus 17 blanks, so the value
        // starts at index 28. A shorter line makes substr throw.
        EXPECT_EQ(line.substr(28), "0") << line;
    }
}

TEST(RealWordList, OnePassLeavesEveryFileOfThePassAndNoCopies) {
    const std::string list = sharedList("en-sample-2000.txt");
    if (!exists(list)) GTEST_SKIP() << list << " is missing";
    workFolder folder;
    programResult r = folder.run({"-i", list, "-f", "sugar", "-c", "2", "-o", "rules", "-e", "en"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ruleFileMessages(r.err).empty()) << r.err;

    std::vector<std::string> expected = passFiles("en1", '1');
    // The work folder itself puts brantle and rulemeld there. Since the whole set is compared, a
    // leftover lock, a temporary file or the planted combiner's meld.log would fail the test too.
    for (const char* name : {"allFile.txt", "counting.tab", "numberOfRules_0.txt", "numberOfRules_1.txt",
                             "numberOfRules_2.txt", "rules0", "rules1", "rules2", "brantle", "rulemeld"})
        expected.push_back(name);
    EXPECT_EQ(fileNames(folder), sorted(expected));
    EXPECT_EQ(folder.read("1_done"), "") << "the list has no homographs";
    // A count of 1 would be a root alone, and -1 a broken layout; both fail here.
    for (const char* rules : {"rules0", "rules1", "rules2"}) EXPECT_GT(recordCount(folder.read(rules)), 1);
    expectCountersZero(folder.read("statistics_en1.txt"));

    // The reports describe the whole tree before any pruning: every pair of
    // the list, and as many nodes as the cutoff-0 rule file has records.
    const std::string words = folder.read("words_en1.txt");
    const std::string totals =
        "\nAll words: 2000    Words with alternative lemmas: 0    Words that are not lemmatized correctly: 0\n";
    // The subtraction below is unsigned: with a shorter text it would wrap round and substr would
    // throw.
    ASSERT_GE(words.size(), totals.size());
    EXPECT_EQ(words.substr(words.size() - totals.size()), totals);
    const std::vector<std::string> counting = consoleLines(folder.read("counting.tab"));
    // Title, column heads and at least one row must be there before they are indexed.
    ASSERT_GE(counting.size(), 3u);
    EXPECT_EQ(counting[0], "Bottom up left to right traversal of tree.");
    EXPECT_EQ(counting[1], "Nodes\tPairs\tlog(Nodes)\tlog(Pairs)");
    // rfind from position 0 tests for a prefix: with 700 records the last row must start with
    // "700", tab, "2000", tab. The logarithms after it are not compared.
    EXPECT_EQ(counting.back().rfind(std::to_string(recordCount(folder.read("rules0"))) + "\t2000\t", 0), 0u)
        << counting.back();
}

TEST(RealWordList, TwoPassesLeaveTheFilesOfBothAndCombinedRules) {
    const std::string list = sharedList("en-wordnet-exc.txt");
    if (!exists(list)) GTEST_SKIP() << list << " is missing";
    workFolder folder;
    programResult r = folder.run({"-i", list, "-f", "sugar", "-c", "1", "-o", "rules", "-e", "en"});
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<std::string> expected = passFiles("en1", '1');
    for (const std::string& name : passFiles("en2", '2')) expected.push_back(name);
    for (const char* name : {"allFile.txt", "counting.tab", "numberOfRules_0.txt", "numberOfRules_1.txt",
                             "rules0", "rules1", "brantle", "rulemeld"})
        expected.push_back(name);
    EXPECT_EQ(fileNames(folder), sorted(expected));
    EXPECT_NE(folder.read("1_done"), "");
    for (const char* j : {"0", "1"}) {
        const std::string rules = std::string("rules") + j;
        // One tree per pass is expected; a file that does not load gives none and fails as well.
        EXPECT_EQ(treesOf(folder.read(rules)).size(), 2u) << rules << " is not the combination of both passes";
    }
    expectCountersZero(folder.read("statistics_en1.txt"));
    expectCountersZero(folder.read("statistics_en2.txt"));
}

// With an output name and a cutoff, every pruning step also removes the
// nodes that have become redundant; without an output name it does not.
TEST(RealWordList, OutputNameWithCutoffAlsoDropsRedundantRules) {
    const std::string list = sharedList("en-sample-2000.txt");
    if (!exists(list)) GTEST_SKIP() << list << " is missing";
    workFolder merged;
    workFolder plain;
    ASSERT_EQ(merged.run({"-i", list, "-f", "sugar", "-c", "3", "-o", "r"}).status, 0);
    ASSERT_EQ(plain.run({"-i", list, "-f", "sugar"}).status, 0);
    // Cutoff 0 comes before any pruning, so both runs must agree byte for byte. Without an output
    // name the file name holds cutoff and then pass: rules_01.lem.
    EXPECT_EQ(merged.read("r0"), plain.read("rules_01.lem"));
    for (int j = 1; j <= 3; ++j) {
        const int withMerging = recordCount(merged.read("r" + std::to_string(j)));
        const int without = recordCount(plain.read("rules_" + std::to_string(j) + "1.lem"));
        // Needed beside the next check, because -1 for a broken file would also count as fewer
        // records.
        EXPECT_GT(withMerging, 0);
        EXPECT_LT(withMerging, without) << "cutoff " << j;
    }
}

}  // namespace
}  // namespace brantle::driver_testing

// Weights of a best-weights file, read back for training.
#include "search/bestWeights.h"

#include <gtest/gtest.h>

#include <string>

#include "brantle/error.h"
#include "search/trialWeights.h"
#include "support/program.h"
#include "support/scratch.h"
#include "tree/competition/competition.h"

namespace brantle {
namespace {

using testing_support::tempFolder;

// saveBestWeights appends, so after the loop the file holds two blocks of twelve weights, and
// loadBestWeights has to end with the second. A reader that stopped at the first block would
// return 1 to 12.
TEST(BestWeights, TheLastBlockOfTheSearchsFileComesBack) {
    tempFolder folder;
    const std::string file = folder.file("best.txt");
    competition written;
    searchWeights search;
    const int32_t first[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The largest int32_t closes the last row, so a reader with a narrower range would fail here.
    const int32_t last[12] = {0, 0, 0, 0, 0, 123, -101, 30, 7, 77, -63, 2147483647};
    for (const int32_t* weights : {first, last}) {
        for (int k = 0; k < 12; ++k) written.weights[k] = weights[k];
        saveBestWeights(search, written, file.c_str(), 5, 1.25, 3, 7, stderr);
    }
    competition read;
    loadBestWeights(file, read);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(read.weights[k], last[k]) << k;
    EXPECT_EQ(read.weightCount, 12);
    // The offset is the start of the first row that has a weight other than zero: 123 stands at
    // index 5, in the row of indices 4 to 7.
    EXPECT_EQ(read.minparmsoff, 4);  // the first row is all zero
    EXPECT_EQ(read.weighted, comp_parms0_off);
}

TEST(BestWeights, UnreadableOrIncompleteFilesAreErrors) {
    tempFolder folder;
    struct bad {
        std::string name;
        std::string content;  // empty: no file
    };
    // The last two cases fail on the weights themselves: short.txt ends after six of twelve, and
    // words.txt has a letter where the third belongs.
    const bad cases[] = {
        {"missing.txt", ""},
        {"empty.txt", "\n"},
        {"short.txt", "//iteration:0.1\n/* 5 1.000000 */\n1,\t2,\t3,\t4,\n5,\t6\n"},
        {"words.txt", "/* 5 1.0 */\n1, 2, x, 4, 5, 6, 7, 8, 9, 10, 11, 12\n"},
    };
    for (const bad& b : cases) {
        // Only missing.txt has no content and stays unwritten; empty.txt holds a line feed so that
        // it does get created.
        if (!b.content.empty()) folder.write(b.name, b.content);
        try {
            competition c;
            loadBestWeights(folder.file(b.name), c);
            ADD_FAILURE() << b.name << " was taken";
        } catch (const error& e) {
            EXPECT_EQ(e.exitStatus(), 2) << b.name;
            EXPECT_NE(std::string(e.what()).find(folder.file(b.name)), std::string::npos) << e.what();
        }
    }
}

// Training with a file that holds the built-in English weights gives the
// rules that parms0 gives with them.
TEST(BestWeights, TrainingWithTheFileEqualsParms0) {
    tempFolder folder;
    folder.write("best.txt", "//iteration:20.63\n/* 100 1.0 */\n0,\t0,\t0,\t0,\n0,\t123,\t-101,\t30,\n7,\t77,\t-63,\t47\n");
    const std::string list = std::string(BRANTLE_SOURCE_DIR) + "/data/en-sample.txt";
    const auto run = [&](std::vector<std::string> options, const std::string& name) {
        std::vector<std::string> argv = {BRANTLE_BINARY, "-i", list, "-c", "1", "-o", name};
        argv.insert(argv.end(), options.begin(), options.end());
        const testing_support::programResult r = testing_support::runProgram(argv, {}, folder.path());
        EXPECT_EQ(r.status, 0) << r.err;
        return folder.read(name + "0") + folder.read(name + "1");
    };
    const std::string builtIn = run({"-f", "parms0", "-e", "en"}, "builtin");
    // Without this check, two runs that both gave nothing would compare as equal.
    EXPECT_FALSE(builtIn.empty());
    // The weights file is named relative to the scratch folder, which is where the program runs.
    EXPECT_EQ(run({"-u", "best.txt"}, "fromfile"), builtIn);
    const testing_support::programResult missing =
        testing_support::runProgram({BRANTLE_BINARY, "-i", list, "-u", "none.txt"}, {}, folder.path());
    EXPECT_EQ(missing.status, 2);
    // Finding the text at position 0 makes this a prefix test, which leaves the wording after the
    // colon open.
    EXPECT_EQ(missing.err.rfind("Cannot read the weights file none.txt: ", 0), 0u) << missing.err;
}

}  // namespace
}  // namespace brantle

// tools/brantle-evaluate, run where Python is (BRANTLE_PYTHON3).
#ifdef BRANTLE_PYTHON3
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lemmatise/support.h"

namespace brantle {
namespace {

using testing::readFile;
using testing::writeFile;

const std::string lemmatise = BRANTLE_LEMMATISE;
const std::string script = std::string(BRANTLE_SOURCE_DIR) + "/tools/brantle-evaluate";
// The script is given this folder with -b and looks for the programs there.
const std::string build = std::filesystem::path(BRANTLE_LEMMATISE).parent_path().string();

// Regular English verbs and nouns, and some irregular ones that the folds
// get wrong, so that the figures differ from fold to fold and cutoff to cutoff.
std::string tinyList() {
    // 20 stems with four forms each and 7 irregular pairs make 87 lines; "ran" appears with two
    // lemmas.
    std::string list;
    for (const char* stem : {"walk", "talk", "jump", "climb", "kick", "park", "paint", "point", "lift", "melt",
                             "pull", "push", "fill", "kill", "call", "roll", "mark", "work", "look", "cook"}) {
        const std::string s = stem;
        list += s + "\t" + s + "\n" + s + "s\t" + s + "\n" + s + "ed\t" + s + "\n" + s + "ing\t" + s + "\n";
    }
    list += "went\tgo\nran\trun\nran\tran\ngeese\tgoose\nmice\tmouse\nsang\tsing\nrang\tring\n";
    return list;
}

// The two figures of one cutoff that the script's table is checked against.
struct measured {
    double top1 = 0, anyOf = 0;
};

class evaluateCommand : public testing::inTempDir {
protected:
    // The figures by cutoff of one fold, done by hand with the programs.
    std::map<int, measured> fold(int low, int high) {
        // Tests on the slice from low to high and trains on the rest, 0 to low and high to 100.
        // For fold(0, 50) the first of these is the empty range 0:0, which must still succeed. The
        // salt is the same in each call, so that the slices belong to one division of the list.
        std::map<int, measured> figures;
        const std::string folder = "fold" + std::to_string(low);
        std::filesystem::create_directory(folder);
        EXPECT_EQ(run({lemmatise, "--select=" + std::to_string(low) + ":" + std::to_string(high), "--salt=folds",
                       "list.txt"}), 0);
        // The output is saved at once, as the next run replaces it.
        writeFile(folder + "/test.txt", out());
        std::string train;
        for (const auto& [a, b] : {std::pair{0, low}, std::pair{high, 100}}) {
            EXPECT_EQ(run({lemmatise, "--select=" + std::to_string(a) + ":" + std::to_string(b), "--salt=folds",
                           "list.txt"}), 0);
            train += out();
        }
        writeFile(folder + "/train.txt", train);
        // One training with -c 1 serves both cutoffs: it leaves rules0 and rules1, which the loop
        // below measures in turn.
        EXPECT_EQ(run({BRANTLE_BINARY, "-i", folder + "/train.txt", "-f", "sugar", "-c", "1", "-o",
                       folder + "/rules", "-e", "en", "-j", "1"}), 0) << err();
        for (int cutoff : {0, 1}) {
            EXPECT_EQ(run({lemmatise, "-e", "-b", folder + "/rules" + std::to_string(cutoff), folder + "/test.txt"}),
                      0);
            std::istringstream line(out());
            std::vector<double> v;
            for (double x; line >> x;) v.push_back(x);
            EXPECT_EQ(v.size(), 9u) << out();
            // Any-of is the third number of the line and top-1 the eighth. If the count is wrong
            // the cutoff is left out, and the caller's check on the map's size stops the test
            // before at() could throw.
            if (v.size() == 9u) figures[cutoff] = {v[7], v[2]};
        }
        return figures;
    }
};

// The script's means are those of the folds done by hand; it picks the row
// with the best top-1, trains it on the whole list and reports a missing
// gnuplot instead of leaving the plot out.
// ctest label: threads
TEST_F(evaluateCommand, TwoFoldsOfOneFunction) {
    writeFile("list.txt", tinyList());
    ASSERT_EQ(run({BRANTLE_PYTHON3, script, "-b", build, "-l", "en", "-k", "2", "-f", "sugar", "-c", "0-1", "-r",
                   "affix", "-j", "2", "--tie", "0", "--tsv", "figures.tsv", "--train", "final", "list.txt"}),
              0) << err();
    // Kept now, because the folds below run programs of their own and replace out().
    const std::string report = out();

    const std::map<int, measured> a = fold(0, 50), b = fold(50, 100);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    std::istringstream rows(readFile("figures.tsv"));
    std::string line;
    std::getline(rows, line);
    EXPECT_EQ(line, "function\trules\tcutoff\tnumber of rules\ttop-1\ttop-1 sd\tany-of\tany-of sd");
    int best = -1;
    double bestTop1 = -1;
    for (int cutoff : {0, 1}) {
        ASSERT_TRUE(std::getline(rows, line));
        std::istringstream cells(line);
        std::string function, kind;
        int c = -1;
        double count = 0, top1 = 0, top1Spread = 0, anyOf = 0;
        cells >> function >> kind >> c >> count >> top1 >> top1Spread >> anyOf;
        EXPECT_EQ(function + " " + kind, "sugar affix");
        EXPECT_EQ(c, cutoff);
        // Both sides are read back from printed decimals, so they are compared with a tolerance
        // and not for equality.
        EXPECT_NEAR(top1, (a.at(cutoff).top1 + b.at(cutoff).top1) / 2, 0.006) << line;
        EXPECT_NEAR(anyOf, (a.at(cutoff).anyOf + b.at(cutoff).anyOf) / 2, 0.006) << line;
        // Only a strictly better figure replaces the best, so on a tie the lower cutoff stays,
        // which is what the script must recommend with --tie 0.
        if (top1 > bestTop1) bestTop1 = top1, best = cutoff;
    }
    EXPECT_FALSE(std::getline(rows, line));
    EXPECT_NE(report.find("Recommended: -f sugar -c " + std::to_string(best) + " (affix rules)"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("Baseline:"), std::string::npos) << report;  // sugar at cutoff 2 was not measured
    // Training with a highest cutoff of 0 writes plain "rules", without a number; a best cutoff of
    // 1 gives "rules1".
    EXPECT_TRUE(std::filesystem::exists("final/rules" + std::string(best == 0 ? "" : std::to_string(best))));

    // Run directly and not through run(), because this call needs an environment variable that
    // points gnuplot at a path that does not exist.
    EXPECT_EQ(testing_support::runProgram({BRANTLE_PYTHON3, script, "-b", build, "-k", "2", "-f", "sugar", "-c", "0",
                                           "-r", "affix", "--plot", "plot.png", "list.txt"},
                                          {}, dir.string(), {"BRANTLE_GNUPLOT=/no/such/gnuplot"})
                  .status,
              3);
    EXPECT_FALSE(std::filesystem::exists("plot.png"));
}

// Status 1 stands for arguments that cannot be used, such as a single fold, a cutoff of 12 or a
// language without weights. Status 2 stands for something absent: the programs, looked for here in
// the test's own directory, or the word list.
TEST_F(evaluateCommand, RefusesBadArgumentsAndMissingPrograms) {
    writeFile("list.txt", tinyList());
    EXPECT_EQ(run({BRANTLE_PYTHON3, script, "-b", build, "-k", "1", "list.txt"}), 1);
    EXPECT_EQ(run({BRANTLE_PYTHON3, script, "-b", build, "-c", "0-12", "list.txt"}), 1);
    EXPECT_EQ(run({BRANTLE_PYTHON3, script, "-b", dir.string(), "list.txt"}), 2);
    EXPECT_NE(err().find("brantle is missing"), std::string::npos) << err();
    EXPECT_EQ(run({BRANTLE_PYTHON3, script, "-b", build, "missing.txt"}), 2);
    EXPECT_EQ(run({BRANTLE_PYTHON3, script, "-b", build, "-l", "pl", "-f", "parms0", "-r", "suffix", "list.txt"}), 1);
    EXPECT_NE(err().find("no built-in weights for pl suffix-only rules"), std::string::npos) << err();
}

}  // namespace
}  // namespace brantle
#endif

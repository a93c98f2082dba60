// Whole searches through the brantle executable on a small word list.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

// Eight groups of five pairs, separated by empty lines: 8 blobs, 40 lines, 47 line feeds.
const char* const wordList =
    "walked\twalk\ntalked\ttalk\njumped\tjump\nplayed\tplay\nlooked\tlook\n"
    "\n"
    "walking\twalk\ntalking\ttalk\njumping\tjump\nplaying\tplay\nlooking\tlook\n"
    "\n"
    "cats\tcat\ndogs\tdog\nbirds\tbird\ntrees\ttree\nhouses\thouse\n"
    "\n"
    "boxes\tbox\nfoxes\tfox\nwishes\twish\nchurches\tchurch\nbuses\tbus\n"
    "\n"
    "cities\tcity\nflies\tfly\nbabies\tbaby\nstories\tstory\nparties\tparty\n"
    "\n"
    "ran\trun\nsang\tsing\nswam\tswim\nbegan\tbegin\ndrank\tdrink\n"
    "\n"
    "bigger\tbig\nhotter\thot\nsadder\tsad\nfatter\tfat\nthinner\tthin\n"
    "\n"
    "happier\thappy\nearlier\tearly\nbusier\tbusy\neasier\teasy\nheavier\theavy\n";
constexpr int wordListBlobs = 8, wordListLines = 40, wordListLineFeeds = 47;

class searchRun : public ::testing::Test {
protected:
    brantle::testing_support::tempFolder scratch;
    void SetUp() override {
        ASSERT_FALSE(scratch.path().empty());
        folder = scratch.path();
        temporary = folder / "tmp";  // TMPDIR of the runs
        fs::create_directory(temporary);
        scratch.write("words.txt", wordList);
    }

    // Runs brantle in the folder with the arguments (split at spaces) and
    // TMPDIR; keeps what it printed in out.txt and err.txt; returns its exit status.
    int run(const std::string& arguments, const fs::path& tmpdir) {
        std::vector<std::string> argv = {BRANTLE_BINARY};
        std::istringstream words(arguments);
        for (std::string word; words >> word;) argv.push_back(word);
        const brantle::testing_support::programResult r =
            brantle::testing_support::runProgram(argv, {}, folder.string(), {"TMPDIR=" + tmpdir.string()});
        scratch.write("out.txt", r.out);
        scratch.write("err.txt", r.err);
        return r.status;
    }
    std::string read(const std::string& name) const { return scratch.read(name); }
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> result;
        std::istringstream in(read(name));
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }

    fs::path folder, temporary;
};

using weightSet = std::array<int, 12>;

struct bestBlock {
    std::string iteration;  // "stage.trial"
    std::string result;     // the "/* count weight */" line
    weightSet weights{};
};

// The best-weights file as blocks of five lines.
std::vector<bestBlock> bestBlocks(const std::vector<std::string>& text) {
    std::vector<bestBlock> blocks;
    const std::regex row(R"((-?\d+),\t(-?\d+),\t(-?\d+),\t(-?\d+),?)");
    EXPECT_EQ(text.size() % 5, 0u);
    for (size_t at = 0; at + 5 <= text.size(); at += 5) {
        bestBlock b;
        EXPECT_EQ(text[at].rfind("//iteration:", 0), 0u) << text[at];
        b.iteration = text[at].substr(12);
        b.result = text[at + 1];
        for (int r = 0; r < 3; ++r) {
            const std::string& line = text[at + 2 + r];
            std::smatch m;
            EXPECT_TRUE(std::regex_match(line, m, row)) << line;
            EXPECT_EQ(line.back() == ',', r < 2) << line;
            for (int k = 0; k < 4 && m.size() == 5; ++k) b.weights[4 * r + k] = std::stoi(m[k + 1]);
        }
        blocks.push_back(b);
    }
    return blocks;
}

// Reads the parameter file pass by pass and replays the acceptance of trials:
// returns the best-weights blocks that the search must have written.
struct parameterLog {
    std::vector<bestBlock> expectedBest;
    std::vector<double> fractions;  // one per stage that drew a sample
    int passes = 0;
};

parameterLog replay(const std::vector<std::string>& text, const std::string& wordListName) {
    parameterLog log;
    const std::regex sampleLine("(.*): blobs=(\\d+) lines=(\\d+) fraction=(.*)");
    const std::regex result(R"(/\* (\d+) (\d+\.\d{6}) \*/)");
    const std::regex weightRow(R"( {8}([ -]*\d+),([ -]*\d+),([ -]*\d+),([ -]*\d+)(, //|  //)(\d+))");
    size_t at = 0;
    auto next = [&]() -> std::string { return at < text.size() ? text[at++] : std::string("<end>"); };

    int bestCount = 0;
    weightSet best{};
    // One pass's weight block and row-use lines; returns its count.
    auto passBlock = [&](weightSet& weights, std::string& resultLine) {
        resultLine = next();
        std::smatch m;
        EXPECT_TRUE(std::regex_match(resultLine, m, result)) << resultLine;
        const int count = m.size() == 3 ? std::stoi(m[1]) : -1;
        EXPECT_EQ(next(), "        {");
        for (int r = 0; r < 3; ++r) {
            std::string line = next();
            std::smatch w;
            EXPECT_TRUE(std::regex_match(line, w, weightRow)) << line;
            EXPECT_EQ(w.size() == 7 && w[5] == "  //", r == 2) << line;
            for (int k = 0; k < 4 && w.size() == 7; ++k) weights[4 * r + k] = std::stoi(w[k + 1]);
        }
        EXPECT_TRUE(std::regex_match(next(), std::regex(" {33}// {0,8}\\d+")));
        EXPECT_EQ(next(), "        }");
        EXPECT_TRUE(std::regex_match(next(), std::regex("//OnlyZeros (0|4|8|12|16) ")));
        EXPECT_EQ(next(), "//suffix only no ");
        ++log.passes;
        return count;
    };

    for (int stage = 0; stage < 21; ++stage) {
        std::smatch m;
        if (at < text.size() && std::regex_match(text[at], m, sampleLine)) {
            ++at;
            EXPECT_EQ(m[1], wordListName);
            EXPECT_EQ(std::stoi(m[2]), wordListBlobs);
            EXPECT_EQ(std::stoi(m[3]), wordListLines);
            const std::string fractionText = m[4];
            const double fraction = std::atof(fractionText.c_str());
            log.fractions.push_back(fraction);
            if (std::isfinite(fraction) && wordListBlobs * fraction > 1.0) {
                EXPECT_TRUE(std::regex_match(next(), std::regex("Read \\d+ blobs")));
            }
            std::smatch read;
            std::string readLine = next();
            EXPECT_TRUE(std::regex_match(readLine, read, std::regex("Read (\\d+) lines"))) << readLine;
            if (read.size() == 2) {
                const int sampleLines = std::stoi(read[1]);
                EXPECT_GT(sampleLines, 0);
                EXPECT_LE(sampleLines, wordListLineFeeds);
            }
            // The base pass: the best weights so far, taken as best on the new sample.
            bestBlock base;
            base.iteration = std::to_string(stage) + ".-1";
            bestCount = passBlock(base.weights, base.result);
            EXPECT_EQ(base.weights, best) << "base pass of stage " << stage;
            best = base.weights;
            log.expectedBest.push_back(base);
        }
        for (int trial = 0; trial < 64; ++trial) {
            std::string iteration = std::to_string(stage) + "." + std::to_string(trial);
            EXPECT_EQ(next(), "//iteration:" + iteration + " count");
            // Every 128 trials the best weights are doubled first.
            if (trial == 0 && stage % 2 == 0)
                for (int& w : best) w *= 2;
            bestBlock b;
            b.iteration = iteration;
            const int count = passBlock(b.weights, b.result);
            // The last quarter of a stage repeats the best weights.
            if (trial >= 48) {
                EXPECT_EQ(b.weights, best) << iteration;
            }
            if (bestCount == 0) {
                bestCount = count;
                best = b.weights;  // the first result: best without a block
            } else if (count <= bestCount) {
                bestCount = count;
                best = b.weights;
                log.expectedBest.push_back(b);
            }
        }
    }
    EXPECT_EQ(at, text.size()) << "unexpected lines after the last trial";
    return log;
}

void expectSameBlocks(const std::vector<bestBlock>& actual, const std::vector<bestBlock>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) {
        EXPECT_EQ(actual[k].iteration, expected[k].iteration) << "block " << k;
        EXPECT_EQ(actual[k].result, expected[k].result) << "block " << k;
        EXPECT_EQ(actual[k].weights, expected[k].weights) << "block " << k;
    }
}

TEST_F(searchRun, GrowingSamplesWriteTheParameterAndBestWeightsFiles) {
    ASSERT_EQ(run("-p -i words.txt -e en -L 1 -H 100 -P parms.txt -v", temporary), 0) << read("err.txt");

    parameterLog log = replay(lines("parms.txt"), "words.txt");
    // Stages 0..19 draw samples growing from 1% by a factor of 100^(1/20);
    // stage 20 trains on the word list itself, with no base pass.
    ASSERT_EQ(log.fractions.size(), 20u);
    for (int p = 0; p < 20; ++p) EXPECT_NEAR(log.fractions[p], 0.01 * std::pow(100.0, p / 20.0), 5e-7) << p;
    EXPECT_EQ(log.passes, 20 + 21 * 64);

    std::vector<bestBlock> best = bestBlocks(lines("best_en.txt"));
    expectSameBlocks(best, log.expectedBest);
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best.front().iteration, "0.-1");
    EXPECT_EQ(best.front().weights, weightSet{});

    // The sample file was made in TMPDIR and is gone.
    EXPECT_NE(read("out.txt").find("tmpnam " + temporary.string() + "/"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(temporary));
    EXPECT_TRUE(fs::exists(folder / "rules_0en.lem"));
}

TEST_F(searchRun, WithoutPercentagesEveryTrialUsesTheWholeList) {
    ASSERT_EQ(run("-f0 -i words.txt", temporary), 0) << read("err.txt");
    EXPECT_FALSE(fs::exists(folder / "parms.txt"));  // -f0 names no parameter file

    std::vector<bestBlock> best = bestBlocks(lines("best_.txt"));
    ASSERT_FALSE(best.empty());
    // Trial 0.0 becomes the first best result without a block; from then on
    // the count never grows, as nothing resets it.
    EXPECT_NE(best.front().iteration, "0.0");
    const std::regex result(R"(/\* (\d+) \d+\.\d{6} \*/)");
    int previous = 1 << 30;
    for (const bestBlock& b : best) {
        EXPECT_EQ(b.iteration.find(".-1"), std::string::npos) << b.iteration;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(b.result, m, result)) << b.result;
        EXPECT_LE(std::stoi(m[1]), previous) << b.iteration;
        previous = std::stoi(m[1]);
    }
    EXPECT_TRUE(fs::is_empty(temporary));
}

// A base that is not a number: stage 0 samples 10%, every later stage copies
// the whole list into the sample file.
TEST_F(searchRun, BaseThatIsNotANumberCopiesTheWholeList) {
    ASSERT_EQ(run("-p -i words.txt -L 10 -H-1", temporary), 0) << read("err.txt");
    std::vector<std::string> text = lines("parms.txt");
    std::vector<std::string> readLines;
    for (const std::string& line : text)
        if (line.rfind("Read ", 0) == 0) readLines.push_back(line);
    ASSERT_EQ(readLines.size(), 21u);
    EXPECT_EQ(readLines[0], "Read 4 lines");
    for (size_t k = 1; k < readLines.size(); ++k)
        EXPECT_EQ(readLines[k], "Read " + std::to_string(wordListLineFeeds) + " lines") << k;
    EXPECT_NE(text.front().find("fraction=0.100000"), std::string::npos) << text.front();
    EXPECT_NE(read("parms.txt").find("fraction=-0.010000\n"), std::string::npos);  // stage 20: H / 100
    EXPECT_TRUE(fs::is_empty(temporary));
}

// Sampling failures end the program with status -1 before any pass, and the
// exit leaves no sample file behind.
TEST_F(searchRun, SamplingFailuresEndTheSearch) {
    const fs::path missing = folder / "no-such-folder";
    fs::create_directory(folder / "a-folder");
    struct Case {
        std::string wordList;
        fs::path tmpdir;
        std::string message;
    } cases[] = {
        {"no-such-list.txt", temporary, "Cannot open no-such-list.txt for reading\n"},
        {"words.txt", missing, "Cannot create a sample file in " + missing.string() + ": "},
        {"a-folder", temporary, "Cannot read a-folder\n"},  // opens, but cannot be read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("-p -i " + c.wordList + " -L 1 -H 100", c.tmpdir), 255) << c.wordList;
        EXPECT_EQ(read("err.txt").rfind(c.message, 0), 0u) << read("err.txt");
        EXPECT_FALSE(fs::exists(folder / "best_.txt")) << c.wordList;
        EXPECT_TRUE(fs::is_empty(temporary)) << c.wordList;
    }
}

// Ranked by accuracy, a trial is kept when its rules lemmatise the held-out
// fold better, or as well with no more rules; the fold is a fifth of the
// list's forms and stays the same for every trial on the whole list. The
// first 200 lines of the bundled sample hold out enough pairs for the
// accuracy to decide some trials otherwise than the rule count would.
TEST_F(searchRun, RankedByAccuracyKeepsTheTrialsThatLemmatiseTheFoldBest) {
    std::ifstream sample(std::string(BRANTLE_SOURCE_DIR) + "/data/en-sample.txt");
    std::string head;
    std::string line;
    for (int k = 0; k < 200 && std::getline(sample, line); ++k) head += line + "\n";
    scratch.write("head.txt", head);
    ASSERT_EQ(run("-p -A -i head.txt -e en", temporary), 0) << read("err.txt");
    const std::vector<std::string> text = lines("parms.txt");
    const std::regex iteration(R"(//iteration:(\d+\.\d+) accuracy)");
    const std::regex result(R"(/\* (\d+) \d+\.\d{6} \*/)");
    const std::regex accuracy(R"(//held-out top-1 (\d+\.\d{6}) of (\d+) pairs)");

    std::vector<std::string> expected;
    bool first = true;
    double bestAccuracy = 0;
    int bestCount = 0, trials = 0, rankedOtherwise = 0;
    std::string name;
    int count = 0;
    for (const std::string& line : text) {
        std::smatch m;
        if (std::regex_match(line, m, iteration)) {
            name = m[1];
            ++trials;
        } else if (std::regex_match(line, m, result)) {
            count = std::stoi(m[1]);
        } else if (std::regex_match(line, m, accuracy)) {
            EXPECT_GT(std::stoi(m[2]), 0);
            EXPECT_LT(std::stoi(m[2]), 200 / 2);
            const double a = std::stod(m[1]);
            if (first || a > bestAccuracy || (a == bestAccuracy && count <= bestCount)) {
                if (!first && count > bestCount) ++rankedOtherwise;  // more rules, yet kept
                if (!first) expected.push_back(name);
                first = false;
                bestAccuracy = a;
                bestCount = count;
            } else if (count <= bestCount) {
                ++rankedOtherwise;  // no more rules, yet not kept
            }
        }
    }
    EXPECT_EQ(trials, 21 * 64);
    std::vector<std::string> kept;
    for (const bestBlock& b : bestBlocks(lines("best_en.txt"))) kept.push_back(b.iteration);
    EXPECT_EQ(kept, expected);
    // Ranked by rules, some trial would have been decided the other way.
    EXPECT_GT(rankedOtherwise, 0);

    EXPECT_TRUE(fs::exists(folder / "rules_0en.lem"));
    EXPECT_TRUE(fs::is_empty(temporary));  // the sample and its training part are gone
}

}  // namespace

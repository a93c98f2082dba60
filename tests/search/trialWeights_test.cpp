#include "search/trialWeights.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "support/scratch.h"
#include "tree/competition/competition.h"

namespace brantle {
namespace {

using weights = std::array<int32_t, 12>;

// The search state and competition that a test works on (each test runs in
// a process of its own).
competition comp;
searchWeights search;

weights current() {
    weights w;
    for (int k = 0; k < 12; ++k) w[k] = comp.weights[k];
    return w;
}
weights best() {
    weights w;
    for (int k = 0; k < 12; ++k) w[k] = search.best[k];
    return w;
}
void setBest(const weights& w) {
    for (int k = 0; k < 12; ++k) search.best[k] = w[k];
}

constexpr int32_t maxWeight = std::numeric_limits<int32_t>::max();
constexpr int32_t minWeight = std::numeric_limits<int32_t>::min();

// The trial number decides everything: trial / 64 is the stage, the position within the stage
// divided by 16 picks the row, counted down from 2, and its remainder picks the direction. Trial
// 92 is stage 1, position 28, hence row 1 with direction 12; odd stages subtract, so (0, 1, 0, -1)
// turns zeros into (0, -1, 0, 1).
TEST(NextTrialWeights, StepsDoublingAndFirstRow) {
    struct Case {
        int trial;
        weights bestBefore;
        weights trialWeights;
        // Differs from bestBefore only where doubling took place. The step itself goes into the
        // competition's weights: in trial 256 a best weight of -5 becomes -10, and the trial uses
        // -9.
        weights bestAfter;
        // Index of the first row of the trial weights that is not all zero: 0, 4 or 8.
        int minparmsoff;
    } cases[] = {
        // Stage 0: row 2 first, adding the direction.
        {0, {}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {}, 8},
        {5, {0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 4, 5},
         {0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4, 5}, 8},
        // Then row 1 (direction 4: 1, -1, 0, 0) and row 0 (direction 9: 1, 0, 0, -1).
        {20, {}, {0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 0, 0}, {}, 4},
        {41, {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}, {1, 0, 0, -1, 0, 0, 0, 0, 7, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}, 0},
        // 48..63: no row; the trial repeats the best weights.
        {50, {0, 0, 0, 0, 0, 9, 0, 0, 1, 2, 3, 4}, {0, 0, 0, 0, 0, 9, 0, 0, 1, 2, 3, 4},
         {0, 0, 0, 0, 0, 9, 0, 0, 1, 2, 3, 4}, 4},
        // Odd stages subtract: row 2 with direction 2, row 1 with direction 12 (0, 1, 0, -1).
        {66, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, -1, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 8},
        {92, {}, {0, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0}, {}, 4},
        // Stage 2, trial 0: the best weights are doubled before the step.
        {128, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, 8},
        {256, {0, 0, 0, 0, 0, 0, 0, 0, -5, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, -9, 2, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, -10, 2, 0, 0}, 8},
        // Multiples of 64 that are not multiples of 128 double nothing.
        {192, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 6},  // all zero: minparmsoff keeps its value
        {129, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 8},
        // Weights stay inside 32 bits instead of wrapping around.
        {128, {maxWeight, 0, 0, 0, minWeight, 0, 0, 0, maxWeight, 0, 0, 0},
         {maxWeight, 0, 0, 0, minWeight, 0, 0, 0, maxWeight, 0, 0, 0},
         {maxWeight, 0, 0, 0, minWeight, 0, 0, 0, maxWeight, 0, 0, 0}, 0},
        {64, {0, 0, 0, 0, 0, 0, 0, 0, minWeight, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, minWeight, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, minWeight, 0, 0, 0}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("trial " + std::to_string(c.trial));
        // Setting the counter directly makes the cases independent of each other and of their
        // order.
        search.trialCounter = c.trial;
        setBest(c.bestBefore);
        comp.minparmsoff = 6;  // no row start: shows whether it was set
        nextTrialWeights(search, comp);
        EXPECT_EQ(current(), c.trialWeights);
        EXPECT_EQ(best(), c.bestAfter);
        EXPECT_EQ(comp.minparmsoff, c.minparmsoff);
        EXPECT_EQ(search.trialCounter, c.trial + 1);
    }
}

// Every trial of a stage differs from the best weights in the one row it
// steps, and a whole stage visits rows 2, 1, 0 and none, 16 trials each.
TEST(NextTrialWeights, AStageStepsEachRowWithEveryDirection) {
    // No weight is zero and the rows differ, so a step in the wrong row or a lost weight shows up
    // as a change.
    const weights start = {3, -1, 4, 1, -5, 9, 2, -6, 5, 3, -5, 8};
    // Both stages are odd: their first trials, 64 and 192, are no multiples of 128, so the best
    // weights are not doubled and start remains the reference throughout.
    for (int stage : {1, 3}) {
        search.trialCounter = 64 * stage;
        setBest(start);
        for (int i = 0; i < 64; ++i) {
            nextTrialWeights(search, comp);
            ASSERT_EQ(best(), start);
            // For i from 48 to 63 this gives -1, which matches no row, so all twelve changes must
            // then be 0.
            const int row = 2 - i / 16;
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 4; ++k) {
                    const int change = comp.weights[4 * r + k] - start[4 * r + k];
                    EXPECT_EQ(change, r == row ? -trialDirections[i % 16][k] : 0)
                        << "stage " << stage << " trial " << i << " weight " << 4 * r + k;
                }
        }
    }
}

// Runs each test in a fresh temporary folder.
class inTempFolder : public testing_support::inTempFolder {
protected:
    static std::string read(const std::string& name) { return testing_support::readFile(name); }
    // Sets the competition's weights alone; the best weights stay as they were, which lets a test
    // see saveBestWeights take them over.
    static void setWeights(const weights& w) {
        for (int k = 0; k < 12; ++k) comp.weights[k] = w[k];
    }

};

using BestWeightsFile = inTempFolder;

TEST_F(BestWeightsFile, BlocksAreAppendedAndTheWeightsTaken) {
    // The negative and six-digit values show that this format has no padding, unlike the weight
    // block of the parameter file.
    setWeights({1, -2, 3, -4, 5, 6, 7, 8, 9, 10, -11, 123456});
    // A trial number of -1 is written as it is, giving the iteration 3.-1.
    saveBestWeights(search, comp, "best.txt", 7, 1.5, 3, -1, stderr);
    EXPECT_EQ(best(), current());
    setWeights({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    saveBestWeights(search, comp, "best.txt", 12, 11.25, 20, 63, stderr);
    EXPECT_EQ(best(), current());
    EXPECT_EQ(read("best.txt"),
              "//iteration:3.-1\n"
              "/* 7 1.500000 */\n"
              "1,\t-2,\t3,\t-4,\n"
              "5,\t6,\t7,\t8,\n"
              "9,\t10,\t-11,\t123456\n"
              "//iteration:20.63\n"
              "/* 12 11.250000 */\n"
              "0,\t0,\t0,\t0,\n"
              "0,\t0,\t0,\t0,\n"
              "1,\t0,\t0,\t0\n");
}

// Taking over the weights must not depend on the file: the search goes on from them even if the
// block could not be recorded.
TEST_F(BestWeightsFile, WeightsAreTakenWhenTheFileCannotBeOpened) {
    setWeights({0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    saveBestWeights(search, comp, "no-such-folder/best.txt", 5, 5.0, 0, 1, stderr);
    EXPECT_EQ(best(), current());
    EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

using ParameterFile = inTempFolder;

TEST_F(ParameterFile, WeightBlockBytes) {
    // Weights are padded to five characters. 12345 just fills its field, while -12345 needs six
    // and shifts the rest of its row instead of being cut.
    setWeights({0, 1, -1, 12345, -12345, 2, 0, 0, 7, 77, -777, 7777});
    // The first three counters end the three weight rows; the fourth has no row of weights and
    // gets a line of its own.
    comp.rowDecisions[0] = 3;
    comp.rowDecisions[1] = 0;
    comp.rowDecisions[2] = 17;
    comp.rowDecisions[3] = 123456;
    appendWeightBlock(comp, "parms.txt", 12, 3.25, stderr);
    EXPECT_EQ(read("parms.txt"),
              "/* 12 3.250000 */\n"
              "        {\n"
              "            0,    1,   -1,12345, //3\n"
              "        -12345,    2,    0,    0, //0\n"
              "            7,   77, -777, 7777  //17\n"
              "                                 //   123456\n"
              "        }\n");
    // The counters are only read here.
    EXPECT_EQ(comp.rowDecisions[0], 3);
    EXPECT_EQ(comp.rowDecisions[3], 123456);
}

// The OnlyZeros number is four times the position, counted from 1, of the last counter that is not
// zero. Counters 1, 0, 2, 0 give 3 * 4 = 12, whatever the zero between them; four zeros give 0.
TEST_F(ParameterFile, RowUseLinesAndClearedCounters) {
    struct Case {
        int decisions[4];
        bool suffixOnly;
        std::string lines;
    } cases[] = {
        {{0, 0, 0, 0}, false, "//OnlyZeros 0 \n//suffix only no \n"},
        {{5, 0, 0, 0}, false, "//OnlyZeros 4 \n//suffix only no \n"},
        {{1, 0, 2, 0}, true, "//OnlyZeros 12 \n//suffix only yes \n"},
        {{0, 0, 0, 1}, false, "//OnlyZeros 16 \n//suffix only no \n"},
        {{9, 9, 9, 9}, false, "//OnlyZeros 16 \n//suffix only no \n"},
    };
    // Each call appends to the same file, so the expected text grows with the cases.
    std::string expected;
    for (const Case& c : cases) {
        for (int r = 0; r < 4; ++r) comp.rowDecisions[r] = c.decisions[r];
        appendRowUse(comp, "parms.txt", c.suffixOnly, stderr);
        expected += c.lines;
        EXPECT_EQ(read("parms.txt"), expected);
        // Cleared counters let the next trial's use be counted from zero.
        for (int r = 0; r < 4; ++r) EXPECT_EQ(comp.rowDecisions[r], 0);
    }
}

// Reports go through appendToReport: a planted link is refused and leaves
// its target alone, a write that fails is a warning naming the file.
TEST_F(ParameterFile, LinksAreRefusedAndFailedWritesWarned) {
    {
        std::FILE* out = std::fopen("target.txt", "w");
        std::fputs("kept\n", out);
        std::fclose(out);
    }
    // The link has the report's name, so following it would append to target.txt.
    std::filesystem::create_symlink("target.txt", "parms.txt");
    // A stream of its own collects the warnings, so that their text and order can be compared.
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    appendWeightBlock(comp, "parms.txt", 1, 1.0, err);
    // On Linux, /dev/full opens normally but fails writes for lack of space, which reaches the
    // write failure rather than the open failure.
    appendRowUse(comp, "/dev/full", false, err);
    saveBestWeights(search, comp, "/dev/full", 1, 1.0, 0, 0, err);
    // Going back to the start is also what permits reading from a stream that was just written.
    std::rewind(err);
    std::string messages;
    // The character is kept as an int so that EOF stays distinct from every byte.
    for (int c; (c = std::fgetc(err)) != EOF;) messages += static_cast<char>(c);
    std::fclose(err);
    EXPECT_EQ(messages,
              "Not appending to parms.txt: it is a symbolic link\n"
              "Cannot write /dev/full: No space left on device\n"
              "Cannot write /dev/full: No space left on device\n");
    EXPECT_EQ(read("target.txt"), "kept\n");
}

TEST_F(ParameterFile, NothingIsWrittenWithoutAName) {
    // A nonzero start value makes the clearing below visible.
    comp.rowDecisions[1] = 4;
    appendWeightBlock(comp, nullptr, 1, 1.0, stderr);
    appendRowUse(comp, nullptr, false, stderr);
    EXPECT_EQ(comp.rowDecisions[1], 0);  // cleared all the same
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
}  // namespace brantle

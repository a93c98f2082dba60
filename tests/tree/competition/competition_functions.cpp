#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "countedCandidate.h"
#include "tree/competition/competition.h"

namespace brantle {
namespace {

using testing::counts;
using testing::countedCandidate;

struct comparison {
    counts a, b;
    int expected;
};

struct fixedCase {
    const char* name;
    fixedFunction f;
    std::vector<comparison> comparisons;
};

// For every function each criterion gets a case in which it is the one that
// decides, plus cases where counts the function ignores must not matter.
const std::vector<fixedCase>& fixedCases() {
    static const std::vector<fixedCase> cases = {
        {"fairly_good", fairly_good,
         {{{.RR = 2}, {.WR = 1}, -1},
          {{.RR = 3, .WR = 2}, {.RR = 1, .WR = 4}, +1},  // equal RR + WR: WR + WW + RN decides
          {{.RR = 1, .RN = 1}, {.RR = 1, .WW = 1}, -1},
          {{.RW = 5, .WN = 5}, {}, 0}}},
        {"even_better", even_better,
         {{{.RR = 2}, {.WR = 1}, -1},
          {{.RR = 1, .RN = 1}, {.WR = 1}, -1},
          {{.RR = 1, .WW = 1}, {.RR = 1}, -1},
          {{.RW = 5, .WN = 5}, {}, 0}}},
        {"affiksFEW3", affiksFEW3,
         {{{.RN = 2}, {.RR = 1}, -1},
          {{.RR = 1}, {.RN = 1}, -1},
          {{.WR = 1}, {.RR = 1}, -1},
          {{.RW = 5, .WN = 5}, {}, 0}}},
        {"affiksFEW2", affiksFEW2,
         {{{.RR = 1}, {.WR = 1}, -1},
          {{.RR = 1}, {.WR = 2}, +1},
          {{.WW = 1}, {}, -1},
          {{.RW = 5, .WN = 5}, {}, 0}}},
        {"fixNA", fixNA,
         {{{.WN = 1}, {.RR = 5}, -1},
          {{.RR = 1, .WN = 1}, {.WN = 1}, -1},
          {{.WR = 1}, {.RR = 1, .WN = 1}, -1},
          {{.RW = 5, .WW = 5}, {}, 0}}},
        {"fruit", fruit,
         {{{.WR = 1}, {.RN = 9}, -1},
          {{.RN = 1}, {.WN = 1}, -1},
          {{.WN = 1}, {}, -1},
          {{.RW = 5, .WW = 5}, {}, 0}}},
        {"ice", ice,
         {{{.RN = 2}, {.RR = 1}, -1},
          {{.RR = 1}, {.RN = 1}, -1},
          {{.WN = 1}, {}, -1},
          {{.RW = 5, .WW = 5}, {}, 0}}},
        {"pisang", pisang,
         {{{.RR = 1}, {.WN = 3}, -1},
          {{.WN = 1}, {}, -1},
          {{.RN = 1}, {.WN = 1}, -1},
          {{.RW = 5, .WW = 5}, {}, 0}}},
        {"kiwi", kiwi,
         {{{.WR = 1}, {.RN = 5}, -1},
          {{.WN = 1}, {}, -1},
          {{.RN = 1}, {.WN = 1}, -1},
          {{.RW = 5, .WW = 5}, {}, 0}}},
        {"carrot", carrot,
         {{{.RR = 1}, {.RN = 3}, -1},
          {{.RR = 1}, {.RN = 4}, +1},
          {{.WR = 1}, {.RR = 1}, -1},
          {{.RW = 5, .WW = 5}, {}, 0},
          // 4 * RR does not fit in 32 bits here
          {{.RR = 600000000}, {.RN = 1}, -1}}},
        {"peen", peen,
         {{{.RR = 1}, {.RN = 2}, -1},
          {{.RR = 1}, {.RN = 3}, +1},
          {{.WN = 1}, {}, -1},
          {{.RW = 5, .WW = 5}, {}, 0}}},
        {"beet", beet,
         {{{.RR = 1}, {.RN = 1}, -1},
          {{.RR = 1}, {.RN = 2}, +1},
          {{.WR = 1}, {.RR = 1}, -1},
          {{.RW = 5, .WW = 5}, {}, 0}}},
        {"sugar", sugar,
         {{{.RR = 1}, {.WR = 1}, -1},
          {{.RR = 1}, {.WR = 2}, +1},
          {{.WN = 1}, {}, -1},
          {{.RW = 5, .WW = 5}, {}, 0}}},
        {"affiksFEW2org", affiksFEW2org,
         {{{}, {.RW = 1}, -1},  // decided by a negative sum
          {{.RR = 1}, {.WR = 1}, +1},
          {{.WN = 1}, {}, +1},
          {{.RN = 1}, {}, -1},
          {{.WW = 5}, {}, 0}}},
        {"honey", honey,
         {{{.RR = 1}, {.WR = 1}, -1},
          {{.RR = 1}, {.WR = 2}, +1},
          {{.RW = 1, .WW = 1, .RN = 1, .WN = 1}, {}, 0}}},
        {"koud", koud,
         {{{}, {.RW = 1}, -1},  // decided by a negative sum
          {{.WW = 6}, {.WR = 1}, +1},
          {{.RW = 1, .WR = 1}, {.WW = 1}, +1},
          {{.RW = 1, .WR = 6}, {.RR = 40, .WW = 31}, +1},  // equal first two, RR - WW decides
          {{.RR = 1}, {}, -1},
          {{.RN = 5, .WN = 5}, {}, 0}}},
    };
    return cases;
}

// Each function also has the key it ranks by, on which the tournament
// plays its matches, to the same results.
TEST(FixedCompetition, EachCriterionDecidesInItsTurn) {
    for (const fixedCase& fc : fixedCases()) {
        const keyFunction key = rankKeyOf(fc.f);
        ASSERT_NE(key, nullptr) << fc.name;
        auto keyOf = [key](const counts& c) { return key(candidateCounts{c.RR, c.RW, c.WR, c.WW, c.RN, c.WN}); };
        for (const comparison& c : fc.comparisons) {
            auto a = countedCandidate(c.a), b = countedCandidate(c.b);
            EXPECT_EQ(fc.f(*a, *b), c.expected) << fc.name;
            // Without a regime switch the order is antisymmetric.
            EXPECT_EQ(fc.f(*b, *a), -c.expected) << fc.name << " reversed";
            EXPECT_EQ(ranksBefore(keyOf(c.b), keyOf(c.a)), c.expected > 0) << fc.name << " by keys";
            EXPECT_EQ(ranksBefore(keyOf(c.a), keyOf(c.b)), c.expected < 0) << fc.name << " by keys, reversed";
        }
    }
    // affiksFEW picks its order by its first argument and has no key.
    EXPECT_EQ(rankKeyOf(affiksFEW), nullptr);
}

TEST(FixedCompetition, IdenticalCountsAreUndecidedByEveryFunction) {
    auto a = countedCandidate({.RR = 3, .RW = 1, .WR = 4, .WW = 1, .RN = 5, .WN = 9});
    auto b = countedCandidate({.RR = 3, .RW = 1, .WR = 4, .WW = 1, .RN = 5, .WN = 9});
    for (int i = 1; i <= 17; ++i) EXPECT_EQ(competitionFunctions[i].fixed(*a, *b), 0) << competitionFunctions[i].name;
}

TEST(FixedCompetition, AffiksFEWRegimeIsChosenByTheFirstArgument) {
    // a sums to 2: even_better, where b's RR + WR wins; b sums to 6:
    // affiksFEW3, where a's RR + WR + RN wins. Both calls prefer the second.
    auto a = countedCandidate({.RN = 2});
    auto b = countedCandidate({.RR = 1, .WN = 5});
    EXPECT_EQ(affiksFEW(*a, *b), +1);
    EXPECT_EQ(affiksFEW(*b, *a), +1);

    // The boundary: a sum of 3 already compares as affiksFEW3.
    auto three = countedCandidate({.RN = 3});
    auto one = countedCandidate({.RR = 1});
    EXPECT_EQ(affiksFEW(*three, *one), -1);
    auto two = countedCandidate({.RN = 1, .WN = 1});
    EXPECT_EQ(affiksFEW(*two, *one), +1);
}

class WeightedCompetition : public ::testing::Test {
protected:
    void setWeights(std::initializer_list<int32_t> w) {
        std::memset(state.weights, 0, sizeof state.weights);
        int k = 0;
        for (int32_t x : w) state.weights[k++] = x;
    }
    void expectDecisions(int r0, int r1, int r2, int none) {
        EXPECT_EQ(state.rowDecisions[0], r0);
        EXPECT_EQ(state.rowDecisions[1], r1);
        EXPECT_EQ(state.rowDecisions[2], r2);
        EXPECT_EQ(state.rowDecisions[3], none);
    }
    competition state;
};

TEST_F(WeightedCompetition, ParmsScoresRowsInOrderAndCountsTheDecidingRow) {
    setWeights({1, 0, 0, 0, /**/ 0, 1, 0, 0, /**/ 0, 0, -1, 0});
    auto a = countedCandidate({.RR = 1, .WR = 1});
    auto b = countedCandidate({.RR = 1, .WR = 2});
    auto c = countedCandidate({.RR = 1, .RW = 1, .WR = 2});
    EXPECT_EQ(parms(*a, *b, state), +1);  // row 0 ties, row 1 prefers b
    EXPECT_EQ(parms(*b, *a, state), -1);
    EXPECT_EQ(parms(*b, *c, state), -1);  // rows 0 and 1 tie, row 2 penalises RW
    expectDecisions(0, 2, 1, 0);

    auto d = countedCandidate({.RR = 1, .WR = 2, .WW = 7});  // differs only where no weight is
    EXPECT_EQ(parms(*b, *d, state), 0);
    expectDecisions(0, 2, 1, 1);
}

TEST_F(WeightedCompetition, ParmsWithEqualCountsTouchesNoCounter) {
    setWeights({1, 1, 1, 1});
    auto a = countedCandidate({.RR = 2, .RW = 3, .WR = 4, .WW = 5, .RN = 1});
    auto b = countedCandidate({.RR = 2, .RW = 3, .WR = 4, .WW = 5, .WN = 8});
    EXPECT_EQ(parms(*a, *b, state), 0);
    expectDecisions(0, 0, 0, 0);
}

TEST_F(WeightedCompetition, ParmsWithBandOffsetTwelveTriesNoRow) {
    setWeights({1, 1, 1, 1, /**/ 1, 1, 1, 1, /**/ 1, 1, 1, 1});
    state.bandOffset = 12;
    auto a = countedCandidate({.RR = 5});
    auto b = countedCandidate({.WR = 1});
    EXPECT_EQ(parms(*a, *b, state), 0);
    expectDecisions(0, 0, 0, 1);
}

TEST_F(WeightedCompetition, ParmsStartsAtTheLaterOfBandOffsetAndMinparmsoff) {
    auto a = countedCandidate({.RR = 1});
    auto b = countedCandidate({.WR = 1});

    // Row 0 all zero and minparmsoff 4: row 1 decides even with bandOffset 0.
    setWeights({0, 0, 0, 0, /**/ 0, 1, 0, 0});
    state.minparmsoff = 4;
    state.bandOffset = 0;
    EXPECT_EQ(parms(*a, *b, state), +1);
    expectDecisions(0, 1, 0, 0);

    // A non-zero row 0 is skipped all the same.
    setWeights({9, 0, 0, 0, /**/ 0, 1, 0, 0});
    EXPECT_EQ(parms(*a, *b, state), +1);
    expectDecisions(0, 2, 0, 0);

    // bandOffset later than minparmsoff wins.
    setWeights({9, 0, 0, 0, /**/ 0, 1, 0, 0, /**/ 1, 0, 0, 0});
    state.bandOffset = 8;
    EXPECT_EQ(parms(*a, *b, state), -1);
    expectDecisions(0, 2, 1, 0);
}

TEST_F(WeightedCompetition, ScoresDoNotWrapAroundAt32Bits) {
    // 1068 * 3,000,000 is above 2^31; a 32-bit score would turn negative.
    setWeights({0, 1068, 0, 0});
    auto a = countedCandidate({.WR = 3000000});
    auto b = countedCandidate({.WR = 1});
    EXPECT_EQ(parms(*a, *b, state), -1);
    state.weightCount = 4;
    EXPECT_EQ(comp_parms0_off(*a, *b, state), -1);
}

TEST_F(WeightedCompetition, Parms0OffUsesOnlyTheWeightsInForceAndNoCounter) {
    setWeights({1, 0, 0, 0, /**/ 0, 1, 0, 0, /**/ 0, 0, 1, 0});
    auto a = countedCandidate({.RR = 1, .RW = 1});
    auto b = countedCandidate({.RR = 1});
    state.weightCount = 8;  // row 2 would prefer a, but is not in force
    EXPECT_EQ(comp_parms0_off(*a, *b, state), 0);
    state.weightCount = 12;
    EXPECT_EQ(comp_parms0_off(*a, *b, state), -1);
    EXPECT_EQ(comp_parms0_off(*b, *a, state), +1);

    auto c = countedCandidate({.WR = 1});
    EXPECT_EQ(comp_parms0_off(*b, *c, state), -1);  // row 0 decides
    state.minparmsoff = 4;
    EXPECT_EQ(comp_parms0_off(*b, *c, state), +1);  // row 0 skipped, row 1 decides
    state.bandOffset = 8;
    EXPECT_EQ(comp_parms0_off(*b, *c, state), 0);   // only row 2, which ties
    expectDecisions(0, 0, 0, 0);
}

}  // namespace
}  // namespace brantle

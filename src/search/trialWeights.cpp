#include "search/trialWeights.h"

#include <cstdio>
#include <limits>
#include <string>

#include "base/failure.h"
#include "base/reportFile.h"
#include "tree/competition/competition.h"

namespace brantle {

// Four single steps, then each of the six pairs of columns with equal and with opposite signs. The
// reversed directions come from the sign in nextTrialWeights.
const int trialDirections[16][4] = {
    {1, 0, 0, 0}, {0, 1, 0, 0},  {0, 0, 1, 0},  {0, 0, 0, 1},  {1, -1, 0, 0}, {1, 1, 0, 0},
    {1, 0, -1, 0}, {1, 0, 1, 0}, {1, 0, 0, 1},  {1, 0, 0, -1}, {0, 1, -1, 0}, {0, 1, 1, 0},
    {0, 1, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, -1}, {0, 0, 1, 1},
};

namespace {

// Weights stay 32-bit; a sum that would leave that range is held at its edge.
int32_t clampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

void nextTrialWeights(searchWeights& search, competition& comp) {
    const int t = search.trialCounter;
    // Doubling the best weights halves the relative size of the steps
    // without changing any ranking.
    if (t % 128 == 0)
        for (int32_t& w : search.best) w = clampToInt32(int64_t{w} * 2);
    for (int k = 0; k < 12; ++k) comp.weights[k] = search.best[k];

    const int* direction = trialDirections[t % 16];
    // Sixteen trials go to row 2, then to row 1, then to row 0; the next sixteen give -1 and try
    // the best weights unchanged. For t = 70 the direction is {1, 0, -1, 0}, the row 2 and the
    // sign -1, so weights[8] drops by 1 and weights[10] rises by 1.
    const int row = 2 - (t / 16) % 4;
    const int sign = (t / 64) % 2 == 0 ? 1 : -1;
    if (row >= 0)
        for (int k = 0; k < 4; ++k) {
            int32_t& w = comp.weights[4 * row + k];
            w = clampToInt32(int64_t{w} + sign * direction[k]);
        }
    // The counter advances whether or not the trial is later accepted, so a rejected step is not
    // simply repeated.
    search.trialCounter = t + 1;

    // With all weights zero, minparmsoff keeps its earlier value.
    for (int k = 0; k < 12; ++k)
        if (comp.weights[k] != 0) {
            comp.minparmsoff = k & ~3;
            break;
        }
}

void saveBestWeights(searchWeights& search, const competition& comp, const char* bestWeightsPath, int count,
                     double weight, int stage, int trial, FILE* err) {
    int32_t* bestWeights = search.best;
    for (int k = 0; k < 12; ++k) bestWeights[k] = comp.weights[k];
    if (!bestWeightsPath) return;
    std::string text = formatted("//iteration:%d.%d\n", stage, trial);
    text += formatted("/* %d %f */\n", count, weight);
    for (int k = 0; k < 12; ++k) {
        text += formatted("%d", bestWeights[k]);
        text += k == 11 ? "\n" : (k + 1) % 4 == 0 ? ",\n" : ",\t";
    }
    appendToReport(err, bestWeightsPath, text);
}

void appendWeightBlock(const competition& comp, const char* parametersPath, int count, double weight, FILE* err) {
    const int* rowDecisions = comp.rowDecisions;
    if (!parametersPath) return;
    std::string text = formatted("/* %d %f */\n", count, weight);
    text += "        {\n        ";
    for (int k = 0; k < 12; ++k) {
        text += formatted("%5d", comp.weights[k]);
        if ((k + 1) % 4 != 0) text += ",";
        if (k == 3 || k == 7) text += formatted(", //%d\n        ", rowDecisions[k / 4]);
        if (k == 11) text += formatted("  //%d\n        ", rowDecisions[2]);
    }
    text += formatted("                         //%9d\n", rowDecisions[3]);
    text += "        }\n";
    appendToReport(err, parametersPath, text);
}

void appendRowUse(competition& comp, const char* parametersPath, bool suffixOnly, FILE* err) {
    int* rowDecisions = comp.rowDecisions;
    int onlyZeros = 0;
    for (int r = 0; r < 4; ++r)
        if (rowDecisions[r] != 0) onlyZeros = 4 * (r + 1);
    for (int r = 0; r < 4; ++r) rowDecisions[r] = 0;
    if (!parametersPath) return;
    std::string text = formatted("//OnlyZeros %d \n", onlyZeros);
    text += formatted("//suffix only %s \n", suffixOnly ? "yes" : "no");
    appendToReport(err, parametersPath, text);
}

}  // namespace brantle

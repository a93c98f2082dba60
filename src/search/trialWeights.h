#pragma once
#include <cstdint>
#include <cstdio>

namespace brantle {

struct competition;

// What the search carries from trial to trial beside the competition's weights.
struct searchWeights {
    int32_t best[12] = {};
    int trialCounter = 0;
};
extern const int trialDirections[16][4];

// Sets the competition's weights to the best weights changed by one step of
// the current trial, and minparmsoff to the first row in use.
void nextTrialWeights(searchWeights& search, competition& comp);

// The files are reports: a failed append is a warning on err.
//
// Takes the current weights as best and appends them to the best-weights file.
void saveBestWeights(searchWeights& search, const competition& comp, const char* bestWeightsPath, int count,
                     double weight, int stage, int trial, FILE* err);
// Appends the current weights and row counters to the parameter file (if any).
void appendWeightBlock(const competition& comp, const char* parametersPath, int count, double weight, FILE* err);
// Appends which rows decided (if there is a parameter file) and clears the row counters.
void appendRowUse(competition& comp, const char* parametersPath, bool suffixOnly, FILE* err);

}  // namespace brantle

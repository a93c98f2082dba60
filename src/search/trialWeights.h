#pragma once
#include <cstdint>

namespace brantle {

// The search's run-wide state beside the weights of the competition functions.
extern int32_t bestWeights[12];
extern int trialCounter;
extern const int trialDirections[16][4];

// Sets competitionWeights to the best weights changed by one step of the
// current trial, and minparmsoff to the first row in use.
void nextTrialWeights();

// Takes the current weights as best and appends them to the best-weights file.
void saveBestWeights(const char* besttxt, int count, double weight, int stage, int trial);
// Appends the current weights and row counters to the parameter file (if any).
void appendWeightBlock(const char* parmstxt, int count, double weight);
// Appends which rows decided (if there is a parameter file) and clears the row counters.
void appendRowUse(const char* parmstxt);

}  // namespace brantle

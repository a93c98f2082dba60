#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "brantle/textMode.h"

namespace brantle {

struct trainingPair;

// "full form TAB lemma" as bytes, without a line end.
void writeTexts(FILE* f, const trainingPair& pair);
// The pair line: full form, tab, lemma, line feed. Nothing when f is null.
void writePairLine(FILE* f, const trainingPair& pair);

// The trainable pairs with the lemma's capitals adapted to the full form,
// into the file at path (the "availabletrainingpairs_" file of a pass);
// nothing when it cannot be created.
void writeAvailablePairs(const trainingPair* pairs, int32_t count, const std::string& path, textMode mode);

// The four next-pass files; returns the number of ambiguous readings written
// to the done file.
int writeNextPassFiles(int32_t count, const trainingPair* pairs, FILE* nextTraining, FILE* done,
                       FILE* combined, FILE* disambiguationTraining);

}  // namespace brantle

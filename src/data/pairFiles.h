#pragma once
#include <cstdint>
#include <cstdio>

#include "brantle/textMode.h"

namespace brantle {

struct trainingPair;

// "full form TAB lemma" as bytes, without a line end.
void writeTexts(FILE* f, const trainingPair& pair);
// The pair line: full form, tab, lemma, line feed. Nothing when f is null.
void writePairLine(FILE* f, const trainingPair& pair);

// "availabletrainingpairs_%s.txt": trainable pairs with the lemma's capitals
// adapted to the full form.
void writeAvailablePairs(const trainingPair* pairs, int32_t count, const char* nameTag, textMode mode);

// The four next-pass files; returns the number of ambiguous readings written
// to the done file.
int writeNextPassFiles(int32_t count, const trainingPair* pairs, FILE* nextTraining, FILE* done,
                       FILE* combined, FILE* disambiguationTraining);

}  // namespace brantle

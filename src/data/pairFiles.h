#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "brantle/textMode.h"

namespace brantle {

class temporaryFileRegistry;
class threadPool;
struct trainingPair;

// "full form TAB lemma" as bytes, without a line end.
void writeTexts(FILE* f, const trainingPair& pair);
// The pair line: full form, tab, lemma, line feed. Nothing when f is null.
void writePairLine(FILE* f, const trainingPair& pair);

// The trainable pairs with the lemma's capitals adapted to the full form,
// into the file at path (the "availabletrainingpairs_" file of a pass),
// through a temporary file; formatted on threads when given. When it cannot
// be created or written: an error naming it and the reason (exit status -1).
void writeAvailablePairs(const trainingPair* pairs, int32_t count, const std::string& path, textMode mode,
                         temporaryFileRegistry* temporaries = nullptr, threadPool* threads = nullptr);

// The four next-pass files, formatted on threads when given; returns the
// number of ambiguous readings written to the done file.
int writeNextPassFiles(int32_t count, const trainingPair* pairs, FILE* nextTraining, FILE* done,
                       FILE* combined, FILE* disambiguationTraining, threadPool* threads = nullptr);

}  // namespace brantle

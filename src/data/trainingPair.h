#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "brantle/textMode.h"

namespace brantle {

struct vertexPointer;
struct wordList;

// One full form / lemma pair pointing into the word list's bytes.
struct trainingPair {
    enum : uint32_t {
        ambiguous = 1,     // the full form has several lemmas; the pair is in a ring
        duplicate = 2,     // repeats an earlier pair (always with skip)
        right = 8,         // the rule judged last yields exactly the lemma
        wrong = 16,        // that rule applies but yields another lemma
        skip = 32,         // takes no part in training, in no pair file
        siblingRight = 64, // another reading of the ring is right
        pending = 128,     // a wrong ambiguous reading not yet produced
    };

    const char* word = nullptr;
    const char* lemma = nullptr;  // null when the line has no lemma field
    uint64_t wordLength = 0;
    uint64_t lemmaLength = 0;
    trainingPair* next = nullptr;
    std::string matchMask;        // mask under the rule of the node that last sorted the pair
    bool hasMatchMask = false;
    uint32_t flags = 0;
    vertexPointer* vertexPointers = nullptr;
    trainingPair* alternative = this;  // next reading of the homograph ring

    trainingPair();   // TrainingPairCount + 1
    ~trainingPair();  // removeVertexPointers, TrainingPairCount - 1
    trainingPair(const trainingPair&) = delete;
    trainingPair& operator=(const trainingPair&) = delete;

    bool trainable() const { return (flags & (skip | duplicate)) == 0; }
};

// While true, removing a pair's vertexPointers gives its counts back to the vertices.
extern bool keepVertexCounts;

// Set once the warning about pairs left out for unusable texts has been
// printed, so that later passes of the run stay quiet.
extern bool unusablePairsReported;

void removeVertexPointers(trainingPair& pair);
// The same for every pair of a next-linked list.
void removeVertexPointersOfList(trainingPair* first);

// The pairs of one pass: one element per data line, the first count used.
struct pairArray {
    std::unique_ptr<trainingPair[]> pairs;
    int32_t capacity = 0;
    int32_t count = 0;
};

pairArray makePairs(const wordList& list, const char* columns);

// UTF-8 when every full form and lemma of the pairs is valid UTF-8, else
// single bytes: the one text mode of a training run.
textMode textModeOf(const pairArray& pairs);

// Marks skip, duplicate and ambiguous, ties homograph rings, writes the
// listing (may be null) and allFile.txt.
void classifyPairs(trainingPair* pairs, int32_t count, FILE* listing);

}  // namespace brantle

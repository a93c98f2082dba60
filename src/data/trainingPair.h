#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "brantle/textMode.h"
#include "rules/vertexPointer.h"

namespace brantle {

class temporaryFileRegistry;
class threadPool;
class candidateRule;
class vertexPointerPool;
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
    vertexPointer* vertexPointers = nullptr;  // the pair's link records, in the arena of their node
    uint32_t linkCount = 0;
    uint32_t conversionsTried = 0;     // by the candidate search for this pair, at all nodes so far
    trainingPair* alternative = this;  // next reading of the homograph ring

    trainingPair();   // TrainingPairCount + 1
    ~trainingPair();  // TrainingPairCount - 1; the links die with their pool
    trainingPair(const trainingPair&) = delete;
    trainingPair& operator=(const trainingPair&) = delete;

    bool trainable() const { return (flags & (skip | duplicate)) == 0; }
};

// Unlinks the pair from the candidates that counted it, giving its counts
// back to them and its records back to pool (a pool of the pass they came
// from). candidates are the candidates of the node that counted the pair,
// by their numbers (null: the pair holds no links).
void removeVertexPointers(trainingPair& pair, vertexPointerPool& pool, candidateRule* const* candidates);
// The same for every pair of a next-linked list.
void removeVertexPointersOfList(trainingPair* first, vertexPointerPool& pool, candidateRule* const* candidates);
// Gives the pair's records back without reading them: their node's arena
// and its candidates may be gone.
void dropVertexPointers(trainingPair& pair, vertexPointerPool& pool);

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

// What classifyPairs leaves out besides unusable texts, and how it writes.
struct pairLimits {
    int32_t readingCap = 0;              // most readings of one full form; 0: no cap
    bool* crowdedReported = nullptr;     // the warning about crowded forms was given (null: never given)
    temporaryFileRegistry* temporaries = nullptr;
    bool mustWrite = false;              // a failure writing allFilePath ends the run (an error)
    threadPool* threads = nullptr;       // sorts the pairs and formats allFilePath's lines on these (null: here)
    bool suffixOnly = false;             // suffix-only rules: pairs holding '^' are left out too
    // Called between the steps of the classification (the sort, the marks,
    // the rings, the writing), where it may throw to end the run.
    std::function<void()> interruptionPoint;
};

// Marks skip, duplicate and ambiguous, ties homograph rings, writes the
// listing (may be null) and the sorted pairs to allFilePath (through a
// temporary file; skipped when it cannot be created, unless mustWrite, and
// when allFilePath is empty).
// Pairs left out for unusable texts are reported on err once per run:
// unusableReported says whether an earlier pass did. Full forms with more
// readings than limits.readingCap are skipped whole and reported likewise.
// For suffix-only rules, pairs whose full form or lemma holds the anchor
// '^' are left out with a warning of their own: a suffix rule cannot hold it
// as a literal.
void classifyPairs(trainingPair* pairs, int32_t count, FILE* listing, const std::string& allFilePath,
                   bool& unusableReported, FILE* err, const pairLimits& limits = {});

}  // namespace brantle

#pragma once
#include <cstdint>
#include <cstdio>

namespace brantle {

class candidateRule;

struct competition;

// -1 when a ranks first, +1 when b ranks first, 0 when undecided. Fixed
// functions look at the two candidates' counts alone; weighted ones also
// read and count in the run's competition.
using fixedFunction = int (*)(const candidateRule& a, const candidateRule& b);
using weightedFunction = int (*)(const candidateRule& a, const candidateRule& b, competition& state);

// The six counts of a candidate on their own (as candidateRule holds them).
struct candidateCounts {
    int32_t RR = 0, RW = 0, WR = 0, WW = 0, RN = 0, WN = 0;
};

// The sums by which a lexicographic fixed function ranks a candidate, its
// first criterion first. Of two keys the larger in lexicographic order
// ranks first; equal keys leave the match undecided.
struct rankKey {
    int64_t first = 0, second = 0, third = 0;
};
using keyFunction = rankKey (*)(const candidateCounts& counts);
// True when key b ranks before key a.
inline bool ranksBefore(const rankKey& b, const rankKey& a) {
    if (b.first != a.first) return b.first > a.first;
    if (b.second != a.second) return b.second > a.second;
    return b.third > a.third;
}

// Fixed functions: lexicographic orders over sums of the six counts.
int fairly_good(const candidateRule& a, const candidateRule& b);
int even_better(const candidateRule& a, const candidateRule& b);
int affiksFEW3(const candidateRule& a, const candidateRule& b);
int affiksFEW(const candidateRule& a, const candidateRule& b);  // even_better or affiksFEW3, by a alone
int affiksFEW2(const candidateRule& a, const candidateRule& b);
int fixNA(const candidateRule& a, const candidateRule& b);
int fruit(const candidateRule& a, const candidateRule& b);
int ice(const candidateRule& a, const candidateRule& b);
int pisang(const candidateRule& a, const candidateRule& b);
int kiwi(const candidateRule& a, const candidateRule& b);
int carrot(const candidateRule& a, const candidateRule& b);
int peen(const candidateRule& a, const candidateRule& b);
int beet(const candidateRule& a, const candidateRule& b);
int sugar(const candidateRule& a, const candidateRule& b);
int affiksFEW2org(const candidateRule& a, const candidateRule& b);
int honey(const candidateRule& a, const candidateRule& b);
int koud(const candidateRule& a, const candidateRule& b);

// Weighted functions over rows of the competition's weights.
int parms(const candidateRule& a, const candidateRule& b, competition& state);
int comp_parms0_off(const candidateRule& a, const candidateRule& b, competition& state);

// The competition function of a run and what the weighted functions read
// (weights, the first row in use, the induction's band offset) and count
// (which row decided). One run, one object: the parameter search changes
// its weights between trials.
struct competition {
    fixedFunction fixed = koud;          // used when weighted is null
    weightedFunction weighted = nullptr;
    int32_t weights[12] = {};            // three rows of RR, WR, RW, WW
    int32_t weightCount = 0;
    int32_t minparmsoff = 0;
    int32_t bandOffset = 0;              // set by the induction before each choice
    int rowDecisions[4] = {};

    int compare(const candidateRule& a, const candidateRule& b) {
        return weighted ? weighted(a, b, *this) : fixed(a, b);
    }
};

// True when comp ranks candidates by a strict weak order (ties are
// transitive and "b beats a" excludes "a beats b", as in a lexicographic
// order over sums of counts) and counts nothing while doing so: then the
// best of a set can be found from the best of its parts.
bool ranksStrictly(const competition& comp);

// The key by which the lexicographic fixed function f ranks counts, to the
// same result as f; null for any other function.
keyFunction rankKeyOf(fixedFunction f);

struct competitionEntry {
    bool searchParameters;
    const char* index;
    const char* name;
    fixedFunction fixed;
    weightedFunction weighted;
};
extern const competitionEntry competitionFunctions[20];

// A built-in weight set for one language code and affix/suffix mode.
struct bestsEntry {
    bool suffixOnly;
    const char* langbase;
    int rows;  // rows of four weights; 4 still means the 12 stored ones
    int32_t weights[12];
};
extern const bestsEntry bests[24];

// The first row whose mode equals suffixOnly and whose langbase is a prefix
// of language; -1 when none does (or language is null).
int findBests(const char* language, bool suffixOnly);

// What the choice of a competition function depends on.
struct competitionRequest {
    const char* function = nullptr;        // index text or name; null matches nothing
    const char* language = nullptr;        // whose weight set parms0 and parmsoff load
    bool suffixOnly = false;               // ... for suffix-only rules
    const char* parametersPath = nullptr;  // where a loaded weight set is written, when not null
    bool verbose = false;
    FILE* out = stdout;                    // for the line that reports the choice
};

// Chooses the function by index text or name and prints the line that
// reports the choice; loads a bests weight set for parms0/parmsoff (a
// language without one throws an error of kind usage) and may write it to
// parametersPath. Sets searchParameters when the function is the parameter
// search. False when nothing matched.
bool setCompetitionFunction(competition& chosen, const competitionRequest& request, bool& searchParameters);

}  // namespace brantle

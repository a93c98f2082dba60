#pragma once
#include <cstdint>

namespace brantle {

class vertex;

// -1 when a ranks first, +1 when b ranks first, 0 when undecided.
using competitionFunction = int (*)(const vertex& a, const vertex& b);

// The current competition function ("koud" until the entry chooses one).
extern competitionFunction comp;

// Weighting state shared with the induction (bandOffset) and the parameter search.
extern int32_t competitionWeights[12];  // three rows of RR, WR, RW, WW
extern int32_t weightCount;
extern int32_t minparmsoff;
extern int32_t bandOffset;
extern int rowDecisions[4];

struct competitionEntry {
    bool computeParms;
    const char* index;
    const char* name;
    competitionFunction function;
};
extern const competitionEntry competitionFunctions[20];

// Fixed functions: lexicographic orders over sums of the six counts.
int fairly_good(const vertex& a, const vertex& b);
int even_better(const vertex& a, const vertex& b);
int affiksFEW3(const vertex& a, const vertex& b);
int affiksFEW(const vertex& a, const vertex& b);  // even_better or affiksFEW3, by a alone
int affiksFEW2(const vertex& a, const vertex& b);
int fixNA(const vertex& a, const vertex& b);
int fruit(const vertex& a, const vertex& b);
int ice(const vertex& a, const vertex& b);
int pisang(const vertex& a, const vertex& b);
int kiwi(const vertex& a, const vertex& b);
int carrot(const vertex& a, const vertex& b);
int peen(const vertex& a, const vertex& b);
int beet(const vertex& a, const vertex& b);
int sugar(const vertex& a, const vertex& b);
int affiksFEW2org(const vertex& a, const vertex& b);
int honey(const vertex& a, const vertex& b);
int koud(const vertex& a, const vertex& b);

// Weighted functions over rows of competitionWeights.
int parms(const vertex& a, const vertex& b);
int comp_parms0_off(const vertex& a, const vertex& b);

// A built-in weight set for one language code and affix/suffix mode.
struct bestsEntry {
    bool suffixonly;
    const char* langbase;
    int rows;  // rows of four weights; 4 still means the 12 stored ones
    int32_t weights[12];
};
extern const bestsEntry bests[24];

// The first row whose mode equals suffixonly and whose langbase is a prefix
// of extra; -1 when none does (or extra is null).
int findBests(const char* extra, bool suffixonly);

// Chooses the function by index text or name; loads a bests weight set for
// parms0/parmsoff and may write it to parmstxt. False when nothing matched.
bool setCompetitionFunction(const char* functionname, const char* extra, bool suffixonly,
                            bool& computeParms, const char* parmstxt);

}  // namespace brantle

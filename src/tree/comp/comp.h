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

int parms(const vertex& a, const vertex& b);
int comp_parms0_off(const vertex& a, const vertex& b);

// Chooses the function by index text or name; loads a bests weight set for
// parms0/parmsoff and may write it to parmstxt. False when nothing matched.
bool setCompetitionFunction(const char* functionname, const char* extra, bool suffixonly,
                            bool& computeParms, const char* parmstxt);

}  // namespace brantle

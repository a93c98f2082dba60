#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/rulePair.h"

namespace brantle {

// A common character at the edge of a common stretch: its position in the
// word marks and in the lemma marks.
struct boundaryMark {
    size_t word;
    size_t lemma;
};

// One text cut into characters: the code (code point or byte) of each
// character and the byte offset where each starts, followed by the length.
struct cutText {
    const char* text = "";
    std::vector<int32_t> codes;
    std::vector<size_t> starts;
    size_t count() const { return codes.size(); }
    size_t bytes(size_t i) const { return starts[i + 1] - starts[i]; }
};

// One level of the boundary search: its template, the template's boundary
// marks and the next mark below which the deeper search goes.
struct searchLevel {
    ruleTemplate t;
    std::vector<boundaryMark> marks;
    size_t next = 0;
};

// A stretch of the alignment still to be done (or, with run > 0, a common
// run to write).
struct alignmentTask {
    size_t ws, we, ls, le;
    bool atStart, atEnd;
    size_t run;
};

// What the candidate extraction of a pair works in. Every pair of a node
// goes through it, so the buffers are kept from pair to pair and, once
// they fit the longest pair, nothing is allocated.
struct candidateBuffers {
    std::string copy;  // a NUL-terminated copy of a text being decoded
    cutText word;
    cutText lemma;
    std::vector<alignmentTask> alignment;
    ruleTemplate pairTemplate;  // the pair's own marks
    ruleTemplate converted;     // a template with one more literal
    std::vector<searchLevel> levels;  // levels[0, depth) of the search are open
    // The rule under test, in short and in full notation.
    std::string shortPattern, shortReplacement;
    std::string fullPattern, fullReplacement;
};

}  // namespace brantle

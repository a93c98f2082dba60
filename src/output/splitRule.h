#pragma once
#include <cstddef>
#include <vector>

#include "base/strng.h"

namespace brantle {

// The segments of one rule: even slots 0, 2, 4, ... hold the pattern
// segments, odd slots the replacement segments, so slots 2k and 2k+1 form
// segment pair k. The first empty even slot ends the table. The table grows
// as needed, so any number of segments fits.
class segmentTable {
public:
    segmentTable() = default;
    segmentTable(const segmentTable&) = delete;
    segmentTable& operator=(const segmentTable&) = delete;
    ~segmentTable();

    // The strng in slot i, or null when the slot is empty.
    const strng* slot(size_t i) const { return i < slots.size() ? slots[i] : nullptr; }
    // Takes ownership of text; a slot that was filled before is released.
    void put(size_t i, strng* text);
    // Number of segment pairs: the filled even slots before the first empty one.
    size_t pairCount() const;

private:
    std::vector<strng*> slots;
};

// Splits a rule, given without its "^" and "$", into table. The pattern is
// first stripped of what the ancestors already demand (prefixContext at its
// start, suffixContext at its end); the replacement is split whole. When
// ownPrefix / ownSuffix are not null they receive new, trimmed strngs (the
// caller deletes them): the node's first and last pattern segment after
// stripping, or for a rule without wildcards the empty text and the whole
// stripped pattern.
void splitRule(const strng& pattern, const strng& replacement, const strng& prefixContext,
               const strng& suffixContext, segmentTable& table, strng** ownPrefix,
               strng** ownSuffix);

}  // namespace brantle

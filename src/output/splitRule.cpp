/*
 * Cuts a rule at its ':' wildcards and lines up pattern and replacement pieces in a segmentTable.
 * splitRule strips the inherited contexts from the pattern, then runs putSegments once for the
 * even slots and once for the odd ones. The table owns the pieces and frees them when it is
 * destroyed.
 */
#include "output/splitRule.h"

#include <cstring>
#include <memory>

namespace brantle {

segmentTable::~segmentTable() {
    for (strng* s : slots) delete s;
}

void segmentTable::put(size_t i, strng* text) {
    // Skipped slots are filled with null, which slot() reports as empty and delete ignores.
    if (i >= slots.size()) slots.resize(i + 1, nullptr);
    delete slots[i];
    slots[i] = text;
}

// Replacement segments beyond the pattern's last one are not counted.
size_t segmentTable::pairCount() const {
    size_t n = 0;
    while (slot(2 * n) != nullptr) ++n;
    return n;
}

namespace {

// Puts the ":"-separated segments of text into the slots first, first + 2, ...
void putSegments(const strng& text, size_t first, segmentTable& table) {
    // "ab:c" with first = 1 fills slots 1 and 3; a text without ':' fills one slot.
    const char* t = text.text();
    long start = 0;
    size_t i = first;
    for (long k = 0;; ++k) {
        if (t[k] == ':' || t[k] == '\0') {
            table.put(i, text.substr(start, k - start));
            i += 2;
            if (t[k] == '\0') break;
            start = k + 1;
        }
    }
}

}  // namespace

void splitRule(const strng& pattern, const strng& replacement, const strng& prefixContext,
               const strng& suffixContext, segmentTable& table, strng** ownPrefix,
               strng** ownSuffix) {
    std::unique_ptr<strng> core(pattern.stripContext(prefixContext, suffixContext));
    // firstColon and lastColon point into core's text, so core must stay alive and unchanged to
    // the end.
    const char* c = core->text();
    const char* firstColon = std::strchr(c, ':');

    putSegments(*core, 0, table);
    putSegments(replacement, 1, table);

    if (ownPrefix) {
        *ownPrefix = firstColon ? core->substr(0, firstColon - c) : new strng("");
        (*ownPrefix)->trim();
    }
    if (ownSuffix) {
        // For a whole-word rule the last segment is the whole core.
        const char* lastColon = std::strrchr(c, ':');
        *ownSuffix = lastColon ? core->substr(lastColon + 1 - c, -1) : new strng(*core);
        (*ownSuffix)->trim();
    }
}

}  // namespace brantle

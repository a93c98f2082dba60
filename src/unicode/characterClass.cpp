#include "unicode/characterClass.h"

#include <algorithm>

namespace brantle {

characterClass classOfCodePoint(int32_t c) {
    if (c < 0 || c > 0x10FFFF) return characterClass::other;
    // The last run starting at or before c.
    const uint32_t key = static_cast<uint32_t>(c) << 8 | 0xFF;
    const uint32_t* end = characterClassRuns + characterClassRunCount;
    const uint32_t* run = std::upper_bound(characterClassRuns, end, key) - 1;
    return static_cast<characterClass>(*run & 0xFF);
}

}  // namespace brantle

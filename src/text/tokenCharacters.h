#pragma once
// Character tests shared by the tokeniser's streaming and its cutting of runs.
#include <cstdint>

#include "unicode/characterClass.h"

namespace brantle::tokenCharacters {

inline bool isApostrophe(int32_t c) { return c == '\'' || c == 0x2019; }

inline bool isWordClass(characterClass k) {
    return isLetterClass(k) || k == characterClass::mark || k == characterClass::digit;
}

}  // namespace brantle::tokenCharacters

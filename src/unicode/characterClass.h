#pragma once
#include <cstdint>

namespace brantle {

// What the tokeniser and the case rules need to know of a code point; see
// tools/make_text_tables.py for how each class is drawn from the Unicode data.
enum class characterClass : uint8_t {
    other,        // punctuation, symbols, controls, unassigned code points
    upperLetter,  // Lu, Lt
    lowerLetter,  // Ll
    letter,       // letters without case (Lm, Lo)
    mark,         // combining marks
    digit,        // numbers (Nd, Nl, No)
    format,       // format controls such as ZERO WIDTH NON-JOINER
    space,        // White_Space and U+FEFF
    sentenceEnd,  // Sentence_Terminal, U+2026 and U+037E
    closing,      // closing brackets and quotation marks, " and '
};

// The class of code point c (other for values outside Unicode).
characterClass classOfCodePoint(int32_t c);

inline bool isLetterClass(characterClass k) {
    return k == characterClass::upperLetter || k == characterClass::lowerLetter || k == characterClass::letter;
}

// Generated table: start << 8 | class, in code point order.
extern const uint32_t characterClassRuns[];
extern const int characterClassRunCount;

}  // namespace brantle

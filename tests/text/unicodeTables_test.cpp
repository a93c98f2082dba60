/*
 * Checks the character layer on single code points and short byte strings: the class of a code
 * point, its simple lower case, and the reading and writing of UTF-8. The tables mix ordinary
 * characters with borders and exceptions, such as values outside Unicode and sequences that are
 * cut off or malformed. Text lowering is tested in both modes, since byte mode must leave
 * everything beyond ASCII as it is.
 */
#include <gtest/gtest.h>

#include <string>

#include "unicode/characterClass.h"
#include "unicode/lowerCase.h"
#include "unicode/utf8.h"

namespace brantle {
namespace {

TEST(characterClass, classesComeFromTheUnicodeData) {
    const struct {
        // The code point is signed, so a negative value can be passed as well. Both -1 and
        // 0x110000, one past the last code point, must give other and not an index outside the
        // table.
        int32_t c;
        characterClass k;
    } cases[] = {
        {'A', characterClass::upperLetter},   {0x01C5, characterClass::upperLetter},  // title case Dž
        {0x00E9, characterClass::lowerLetter}, {0x05D0, characterClass::letter},      // Hebrew alef
        {0x4E00, characterClass::letter},      {0xAC01, characterClass::letter},      // inside a First/Last range
        {0x20000, characterClass::letter},     {0x0301, characterClass::mark},
        {0x0903, characterClass::mark},        {0x0664, characterClass::digit},
        {0x2165, characterClass::digit},       {0x00B2, characterClass::digit},
        {0x200C, characterClass::format},      {0x00A0, characterClass::space},
        {0xFEFF, characterClass::space},       {'\n', characterClass::space},
        {0x3002, characterClass::sentenceEnd}, {0x0964, characterClass::sentenceEnd},
        {0x2026, characterClass::sentenceEnd}, {')', characterClass::closing},
        {0x201D, characterClass::closing},     {0x00BB, characterClass::closing},
        {'\'', characterClass::closing},       {',', characterClass::other},
        {0x1F600, characterClass::other},      {0x0378, characterClass::other},  // unassigned
        {0x10FFFF, characterClass::other},     {0x110000, characterClass::other},
        {-1, characterClass::other},
    };
    for (const auto& c : cases) EXPECT_EQ(classOfCodePoint(c.c), c.k) << std::hex << c.c;
}

// Each code point maps to exactly one other, so capital sigma becomes 0x03C3 wherever it stands
// and 0x0130 becomes a plain i. Characters without a lower case, and those already in it, map to
// themselves.
TEST(lowerCase, mapsSimpleLowerCase) {
    const struct {
        int32_t from, to;
    } cases[] = {{'A', 'a'}, {'z', 'z'}, {0x00C4, 0x00E4}, {0x03A3, 0x03C3}, {0x0130, 'i'},
                 {0x1E9E, 0x00DF}, {0x00DF, 0x00DF}, {0x2126, 0x03C9}, {0x10400, 0x10428}, {0x4E00, 0x4E00}};
    for (const auto& c : cases) EXPECT_EQ(toLowerCodePoint(c.from), c.to) << std::hex << c.from;
}

// The result can be shorter than the input: the ohm sign 0x2126 takes three bytes in UTF-8 and its
// lower case 0x03C9 two. After a stray byte such as \xc4 reading goes on at the very next one, so
// the X behind it is still lowered.
TEST(lowerCase, lowersTextInEitherMode) {
    EXPECT_EQ(toLowerText("\u00c4RGER \u03a3\u039f\u03a6\u0399\u0391 \u2126", textMode::utf8),
              "\u00e4rger \u03c3\u03bf\u03c6\u03b9\u03b1 \u03c9");
    // Bytes that are not UTF-8 are copied; so is every byte from 0x80 on in byte mode.
    EXPECT_EQ(toLowerText("AB\xc4X\xff", textMode::utf8), "ab\xc4x\xff");
    EXPECT_EQ(toLowerText("\xc3\x84RGER", textMode::bytes), "\xc3\x84rger");
}

// Incomplete means that more bytes could still make the sequence valid; invalid means that none
// could. So \xe2\x80 is incomplete, but \xf4\x90\x80\x80 is invalid because it would give
// 0x110000.
TEST(utf8Sequence, tellsCutSequencesFromWrongOnes) {
    const struct {
        std::string bytes;
        sequenceStatus status;
        int32_t codePoint;
    } cases[] = {
        {"a", sequenceStatus::complete, 'a'},
        {"\xc3\xa9", sequenceStatus::complete, 0xE9},
        {"\xe2\x80\x99", sequenceStatus::complete, 0x2019},
        {"\xf0\x9f\x98\x80", sequenceStatus::complete, 0x1F600},
        {"\xe2\x80", sequenceStatus::incomplete, 0},
        {"\xf0", sequenceStatus::incomplete, 0},
        {"\x80", sequenceStatus::invalid, 0},
        {"\xc0\x80", sequenceStatus::invalid, 0},          // overlong NUL
        {"\xe0\x80\xaf", sequenceStatus::invalid, 0},      // overlong '/'
        {"\xed\xa0\x80", sequenceStatus::invalid, 0},      // surrogate
        {"\xf4\x90\x80\x80", sequenceStatus::invalid, 0},  // past U+10FFFF
        {"\xf8\x88\x80\x80\x80", sequenceStatus::invalid, 0},
        {"\xc3(", sequenceStatus::invalid, 0},
    };
    for (const auto& c : cases) {
        int32_t codePoint = 0;
        size_t length = 0;
        EXPECT_EQ(readSequence(c.bytes.data(), c.bytes.size(), codePoint, length), c.status) << c.bytes;
        // The code point and length are checked for complete sequences only; the zeros in the
        // other rows are fillers. Writing the code point back must give the same bytes:
        // \xe2\x80\x99 reads as 0x2019 and is written as those three bytes again.
        if (c.status == sequenceStatus::complete) {
            EXPECT_EQ(codePoint, c.codePoint);
            EXPECT_EQ(length, c.bytes.size());
            std::string encoded;
            appendUTF8(encoded, codePoint);
            EXPECT_EQ(encoded, c.bytes);
        }
    }
}

}  // namespace
}  // namespace brantle

#include "unicode/utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace brantle {
namespace {

// Copy of the bytes in a heap block of exactly their size, without a
// terminator, so AddressSanitizer reports any read behind them.
std::unique_ptr<char[]> unterminated(const std::string& bytes) {
    // The block has no terminator, so it may only go to functions that are told the length.
    std::unique_ptr<char[]> block(new char[bytes.size()]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

// The advance is how many bytes the cursor must move; valid is the flag after a call that began
// with true.
struct DecodeCase {
    std::string bytes;
    int32_t value;
    long advance;
    bool valid;
};

TEST(DecodeUTF8, SequencesOfEveryLengthAndTheirFaults) {
    // An accepted sequence moves the cursor by its full length: E2 82 AC gives 0x2000 + 0x80 +
    // 0x2C = 0x20AC and 3. A rejected one gives its first byte and moves by 1, so decoding can
    // resume at the next byte. Over-long forms are rejected only for values below 0x80. The empty
    // text yields 0 and moves past the terminator, so a caller has to stop at that 0.
    const DecodeCase cases[] = {
        {"", 0, 1, true},
        {"A", 'A', 1, true},
        {"\xC3\xA9", 0xE9, 2, true},
        {"\xE2\x82\xAC", 0x20AC, 3, true},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
        {"\xF4\x90\x80\x80", 0x110000, 4, true},
        {"\xF8\x88\x80\x80\x80", 0x200000, 5, true},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", 0x7FFFFFFF, 6, true},
        {"\xED\xA0\x80", 0xD800, 3, true},          // surrogate, accepted
        {"\xE0\x82\xA9", 0xA9, 3, true},            // over-long above ASCII, accepted
        {"\xF0\x80\x82\x80", 0x80, 4, true},        // over-long of the first non-ASCII value
        {"\xE9 ", 0xE9, 1, false},                  // Latin-1 byte
        {"\xA9", 0xA9, 1, false},                   // lone continuation byte
        {"\xBF\xBF", 0xBF, 1, false},
        {"\xFE\x80", 0xFE, 1, false},
        {"\xFF", 0xFF, 1, false},
        {"\xC0\x80", 0xC0, 1, false},               // over-long NUL
        {"\xC1\xBF", 0xC1, 1, false},               // over-long DEL
        {"\xFC\x80\x80\x80\x80\x81", 0xFC, 1, false},  // over-long 6-byte ASCII
        {"\xE2\x82", 0xE2, 1, false},               // cut short by the terminator
        {"\xE2\x41\x42", 0xE2, 1, false},           // continuation missing
        {"\xF0\x9F\x98\xC3\xA9", 0xF0, 1, false},   // next lead byte where the last should be
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // c_str() supplies the terminator that stops a sequence cut short, since decodeUTF8 is
        // given no length.
        const char* cursor = c.bytes.c_str();
        bool valid = true;
        EXPECT_EQ(decodeUTF8(cursor, valid), c.value);
        EXPECT_EQ(cursor - c.bytes.c_str(), c.advance);
        EXPECT_EQ(valid, c.valid);
    }
}

// Because the flag is only ever cleared, one flag can collect the result over a whole text.
TEST(DecodeUTF8, ValidTextNeverSetsTheFlagBack) {
    const char* text = "\xC3\xA9";
    bool valid = false;
    EXPECT_EQ(decodeUTF8(text, valid), 0xE9);
    EXPECT_FALSE(valid);
}

TEST(FirstCodePoint, DecodesInUTF8ModeAndReadsBytesInByteMode) {
    EXPECT_EQ(firstCodePoint("\xC3\xA9t\xC3\xA9", textMode::utf8), 0xE9);
    EXPECT_EQ(firstCodePoint("", textMode::utf8), 0);
    EXPECT_EQ(firstCodePoint("\xE9t\xE9", textMode::utf8), 0xE9);  // the byte of an invalid sequence
    EXPECT_EQ(firstCodePoint("\xC3\xA9", textMode::utf8), 0xE9) << "an invalid text earlier changes nothing";
    // Byte mode does not join sequences, so the lead byte alone is the answer.
    EXPECT_EQ(firstCodePoint("\xC3\xA9", textMode::bytes), 0xC3);
    EXPECT_EQ(firstCodePoint("\xFF", textMode::bytes), 0xFF);  // unsigned, not -1
}

TEST(ClassifyUTF8, TellsInvalidOverLongAndCanonicalTexts) {
    const struct {
        std::string text;
        utf8Form expected;
    } cases[] = {
        {"", utf8Form::canonical},
        {"abc", utf8Form::canonical},
        {std::string("a\0b", 3), utf8Form::canonical},
        {"\xC3\xA9t\xE2\x82\xAC\xF0\x9F\x98\x80", utf8Form::canonical},
        {"\xE0\x82\xA9", utf8Form::overLong},  // U+00A9 in three bytes
        {"\xF8\x80\x80\x82\x80", utf8Form::overLong},  // U+0080 in five bytes
        {"caf\xE9", utf8Form::invalid},
        {"\xC3", utf8Form::invalid},        // cut short by the length
        {"\xC0\x80", utf8Form::invalid},   // a NUL in disguise
        {"\xC2\x80\xDF\xBF", utf8Form::canonical},  // the first and last two-byte characters
        {"\xC1\xBF", utf8Form::invalid},   // U+007F in two bytes
        {"\xC3\x41", utf8Form::invalid},   // no continuation byte
        {"\xC3\xA9\xC3", utf8Form::invalid},
        {"\x80", utf8Form::invalid},
        {"\xFE", utf8Form::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(classifyUTF8(c.text.data(), c.text.size()), c.expected);
        EXPECT_EQ(isValidUTF8(c.text.data(), c.text.size()), c.expected != utf8Form::invalid);
        // ASCII before and after, long runs of it too, changes nothing.
        for (size_t before = 0; before < 20; ++before) {
            const std::string within = std::string(before, 'a') + c.text + "bcdefghij";
            EXPECT_EQ(classifyUTF8(within.data(), within.size()), c.expected) << before;
        }
    }
    EXPECT_FALSE(isValidUTF8("a\xC3\xA9", 2)) << "a sequence that runs past the length";
}

TEST(EncodeUTF8, WritesTheShortestFormAndDecodesBack) {
    // The values lie on both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800,
    // 0xFFFF and 0x10000.
    for (const int32_t c : {0x41, 0x7F, 0x80, 0xE9, 0x7FF, 0x800, 0x20AC, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF}) {
        // Four bytes for the longest form here and a zero behind it, as the decoder below takes no
        // length.
        char buffer[5] = {};
        const int n = encodeUTF8(c, buffer);
        EXPECT_EQ(classifyUTF8(buffer, static_cast<size_t>(n)), utf8Form::canonical) << c;
        const char* cursor = buffer;
        bool valid = true;
        EXPECT_EQ(decodeUTF8(cursor, valid), c);
        // The length reported by the encoder must equal the decoder's advance, 3 for 0x20AC.
        EXPECT_EQ(cursor, buffer + n);
    }
}

struct CodePointsCase {
    std::string text;
    size_t byteLength;
    std::vector<int32_t> expected;
};

// Conversion ends at the length or at a NUL, whichever comes first. A code point that straddles
// the length is dropped, unlike in hasNoLowercase and toUpperText, which take it whole.
TEST(Utf8ToCodePoints, StoresTheCodePointsEndingWithinTheLength) {
    const CodePointsCase cases[] = {
        {"a\xC3\xA9", 2, {'a'}},  // the second code point ends at byte 3
        {"a\xC3\xA9", 3, {'a', 0xE9}},
        {"a\xC3\xA9", 1, {'a'}},
        {"a\xC3\xA9", 0, {}},
        {"", 4, {}},
        {std::string("ab\0cd", 5), 5, {'a', 'b'}},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80x", 8, {0x20AC, 0x1F600, 'x'}},
    };
    for (const CodePointsCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " length " + std::to_string(c.byteLength));
        // Each code point takes at least one byte, so byteLength + 1 slots also hold the closing
        // zero. The fill of -1 shows that this zero was written by the call.
        std::vector<int32_t> out(c.byteLength + 1, -1);
        bool valid = true;
        const int n = utf8ToCodePoints(out.data(), c.text.c_str(), c.byteLength, valid);
        // Fatal on failure, because n is used as an index and an iterator offset below.
        ASSERT_EQ(n, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + n), c.expected);
        EXPECT_EQ(out[n], 0);
        EXPECT_TRUE(valid);
    }
}

TEST(Utf8ToCodePoints, InvalidByteWithinTheLengthClearsTheFlag) {
    // Room for three values and the closing zero; the invalid byte takes a slot like any other
    // code point.
    int32_t out[4];
    bool valid = true;
    EXPECT_EQ(utf8ToCodePoints(out, "a\xE9z", 3, valid), 3);
    EXPECT_EQ(out[1], 0xE9);
    EXPECT_FALSE(valid);
}

TEST(Utf8ToCodePoints, BytesBehindTheLengthAreNotLookedAt) {
    int32_t out[3];
    bool valid = true;
    EXPECT_EQ(utf8ToCodePoints(out, "ab\xE9", 2, valid), 2);
    EXPECT_TRUE(valid) << "the invalid byte lies outside the text";

    const std::string word = "a\xC3\xA9";
    // The last sequence ends exactly at the end of the block, so looking for a terminator would
    // read outside it.
    auto block = unterminated(word);
    int32_t wide[4];
    EXPECT_EQ(utf8ToCodePoints(wide, block.get(), word.size(), valid), 2);
    EXPECT_EQ(wide[1], 0xE9);
}

TEST(ToUpperCodePoint, SimpleMappingsOnly) {
    // Runs are probed at their ends and just outside them, such as 0x60 and 0x7B around a to z.
    // Two code points can share a capital, as 0x1C5 and 0x1C6 do. Negative values and values
    // beyond Unicode come back unchanged.
    const struct {
        int32_t c, upper;
    } cases[] = {
        {'i', 'I'},           {'a', 'A'},           {'z', 'Z'},
        {'A', 'A'},           {'1', '1'},           {0, 0},
        {-1, -1},             {0x60, 0x60},         {0x7B, 0x7B},
        {0x131, 'I'},         {0xDF, 0xDF},         {0x1E9E, 0x1E9E},  // sharp s and its capital
        {0xB5, 0x39C},        {0xFF, 0x178},        {0xF7, 0xF7},      // division sign, between two runs
        {0x101, 0x100},       {0x102, 0x102},       {0x12F, 0x12E},    // alternating run, both ends
        {0x130, 0x130},       {0x1C5, 0x1C4},       {0x1C6, 0x1C4},
        {0x3C2, 0x3A3},       {0x3B1, 0x391},       {0x430, 0x410},
        {0x1D79, 0xA77D},     {0x2D00, 0x10A0},     {0xA7A9, 0xA7A8},
        {0xFF41, 0xFF21},     {0xFF5A, 0xFF3A},     {0xFF5B, 0xFF5B},
        {0x10428, 0x10400},   {0x1044F, 0x10427},   {0x10450, 0x10450},
        {0x0266, 0x0266},     {0x2D27, 0x2D27},     {0x10D0, 0x10D0},  // mapped only after 6.0
        {0xFFFFF, 0xFFFFF},   {0x10FFFF, 0x10FFFF}, {0x110000, 0x110000},
        {0x7FFFFFFF, 0x7FFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(toUpperCodePoint(c.c), c.upper) << std::hex << "U+" << c.c;
}

TEST(IsNotLowercase, CapitalsAndNonLettersAreNotLowerCase) {
    EXPECT_TRUE(isNotLowercase('A'));
    EXPECT_TRUE(isNotLowercase('1'));
    // Sharp s counts as not lower-case, in line with toUpperCodePoint, which leaves it as it is.
    EXPECT_TRUE(isNotLowercase(0xDF));
    EXPECT_FALSE(isNotLowercase('a'));
    EXPECT_FALSE(isNotLowercase(0xE9));
}

struct LowercaseCase {
    std::string text;
    size_t byteLength;
    bool expected;
};

TEST(HasNoLowercase, LettersValidityAndLength) {
    // True needs valid text as well as the absence of lower-case letters. With length 7 the text
    // is C3 89, COL and C3 89, so the small letters after the tab do not count. The literals are
    // split because a hex escape takes in all hex digits that follow: "\x89" joined to "COLE"
    // would be read as \x89C.
    const LowercaseCase cases[] = {
        {"\xC3\x89" "COLE", 0, true},
        {"\xC3\x89" "cole", 0, false},
        {"", 0, true},
        {"AB\xC9", 0, false},            // Latin-1 capital: not UTF-8
        {"A\xFF" "bc", 0, false},        // invalid before any lower-case letter
        {"A\xC0\x80", 0, false},         // over-long NUL
        {"ABc", 2, true},
        {"ABc", 3, false},
        {"\xC3\x89" "COL" "\xC3\x89\t\xC3\xA9" "cole", 7, true},
        {"A\xC3\xA9", 2, false},         // begins within the length, so it counts
        {"A\xC3\x89", 2, true},
        {std::string("AB\0c", 4), 4, true},  // a NUL ends the text
        {"\xF4\x90\x80\x80", 0, true},   // beyond Unicode: valid here, no capital
        {"123 -", 0, true},
    };
    for (const LowercaseCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " length " + std::to_string(c.byteLength));
        EXPECT_EQ(hasNoLowercase(c.text.c_str(), c.byteLength), c.expected);
    }
}

TEST(HasNoLowercase, TextNotTerminatedAtItsLengthIsNotReadBeyond) {
    const std::string word = "\xC3\x89" "COL" "\xC3\x89";
    auto block = unterminated(word);
    // A true result needs the whole word to be examined, up to the two-byte sequence at the edge
    // of the block.
    EXPECT_TRUE(hasNoLowercase(block.get(), word.size()));
    const std::string lower = "\xC3\x89" "col" "\xC3\xA9";
    auto lowerBlock = unterminated(lower);
    EXPECT_FALSE(hasNoLowercase(lowerBlock.get(), lower.size()));
}

// The count is in bytes of the input, not in characters or bytes of the result.
struct UpperTextCase {
    std::string text;
    size_t count;
    std::string expected;
};

TEST(ToUpperText, ConvertsReencodesAndPassesInvalidRestThrough) {
    // Valid text is decoded, mapped and written anew, so its size can shrink or grow and an
    // over-long form becomes short even without a mapping. From the first invalid byte on, the
    // rest is copied as it is, still bounded by the count and by a NUL: with count 5, "ab", FF and
    // "cdef" give "AB", FF and "cd".
    const UpperTextCase cases[] = {
        {"stra\xC3\x9F" "e", 0, "STRA\xC3\x9F" "E"},  // sharp s has no simple capital
        {"caf\xE9", 0, "CAF\xE9"},
        {"", 0, ""},
        {"abcdef", 3, "ABC"},
        {"a\xC3\xA9", 2, "A\xC3\x89"},  // a character begun within the count is taken whole
        {"ab\xFF" "cd", 0, "AB\xFF" "cd"},           // rest after the invalid byte unchanged
        {"ab\xFF" "cdef", 5, "AB\xFF" "cd"},
        {std::string("a\xFF" "b\0c", 5), 5, "A\xFF" "b"},
        {"\xC4\xB1x", 0, "IX"},                      // dotless i: two bytes become one
        {"\xC9\x90\xC9\x90\xC9\x90\xC9\x90", 0,      // U+0250 -> U+2C6F: 8 bytes become 12
         "\xE2\xB1\xAF\xE2\xB1\xAF\xE2\xB1\xAF\xE2\xB1\xAF"},
        {"\xD0\xB4\xD0\xB0", 0, "\xD0\x94\xD0\x90"},
        {"\xF0\x90\x90\xA8", 0, "\xF0\x90\x90\x80"},  // Deseret, four bytes
        {"\xE0\x82\xA9", 0, "\xC2\xA9"},              // over-long form written in its short form
        {"a\xF4\x90\x80\x80" "b", 0, "A\xF4\x90\x80\x80" "B"},
        {"a\xF8\x88\x80\x80\x80" "b", 0, "A\xF8\x88\x80\x80\x80" "B"},  // beyond 4-byte forms
        {"\xFD\xBF\xBF\xBF\xBF\xBF", 0, "\xFD\xBF\xBF\xBF\xBF\xBF"},
        {"abcdefghijklmnopqrstuvwxyz", 20, "ABCDEFGHIJKLMNOPQRST"},
        {"abcdefghij\xFF" "klmnopqrstuvwxyz", 0, "ABCDEFGHIJ\xFF" "klmnopqrstuvwxyz"},
    };
    for (const UpperTextCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " count " + std::to_string(c.count));
        EXPECT_EQ(toUpperText(c.text.c_str(), c.count), c.expected);
    }
}

TEST(ToUpperText, CountedTextWithoutTerminatorIsNotReadBeyond) {
    const std::string lemma = "\xC3\xA9t\xC3\xA9";
    // All five bytes belong to the text, and the last two form a sequence that ends with the
    // block.
    auto block = unterminated(lemma);
    EXPECT_EQ(toUpperText(block.get(), lemma.size()), "\xC3\x89T\xC3\x89");

    // Latin-1: the copy of the invalid rest stops at the count.
    const std::string latin1 = "caf\xE9s";
    // 0xE9 announces three bytes but only one follows in the block, so the decoder has to stop at
    // the count too.
    auto latin1Block = unterminated(latin1);
    EXPECT_EQ(toUpperText(latin1Block.get(), latin1.size()), "CAF\xE9s");
}

}  // namespace
}  // namespace brantle

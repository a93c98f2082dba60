/*
 * Cuts the same bytes with the same column marks in two ways and holds both to one table of
 * expected pairs. The training way writes a file, reads it with readWordList and cuts it with
 * makePairs. The other way splits the bytes at line feeds here and gives each line to
 * cutWordListLine. Both end as plain strings in file order, so the results can be compared
 * directly, and a change to the cutting rules has to reach both ways to pass.
 */
#include "data/wordListLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/trainingPair.h"
#include "data/wordList.h"
#include "support/scratch.h"

namespace brantle {
namespace {

// A pair as a word list line gives it: the full form, and the lemma when
// the line has a lemma column.
using cutPair = std::pair<std::string, std::optional<std::string>>;

// The pairs that training makes of a file.
std::vector<cutPair> pairsOfTraining(const std::string& bytes, const std::string& columns) {
    const testing_support::tempFolder folder;
    const std::string path = folder.write("list.txt", bytes);
    // Must outlive the pairs made from it, as their texts point into its buffer. The loop below
    // copies them into strings before it goes.
    const auto list = readWordList(path.c_str());
    const pairArray made = makePairs(*list, columns.c_str());
    std::vector<cutPair> pairs;
    for (int32_t i = 0; i < made.count; ++i) {
        const trainingPair& p = made.pairs[static_cast<size_t>(i)];
        std::optional<std::string> lemma;
        // A null lemma means that the line has no such field; an empty one has a pointer and
        // length 0. Lengths are passed because the texts may hold NUL bytes.
        if (p.lemma) lemma.emplace(p.lemma, static_cast<size_t>(p.lemmaLength));
        pairs.emplace_back(std::string(p.word, static_cast<size_t>(p.wordLength)), lemma);
    }
    return pairs;
}

// The pairs that the cutter makes of the data lines (those with a tab).
std::vector<cutPair> pairsOfCutter(const std::string& bytes, const std::string& columns) {
    std::vector<cutPair> pairs;
    const std::string_view all(bytes);
    // Bytes after the last line feed are no line: in "a\tb\nc\td" the first line feed is at 3, the
    // search from 4 finds none, and c, d is never cut. This matches what readWordList indexes.
    for (size_t start = 0, lf; (lf = all.find('\n', start)) != std::string_view::npos; start = lf + 1) {
        const std::string_view line = all.substr(start, lf - start);
        if (line.find('\t') == std::string_view::npos) continue;
        // A fresh record for each line, so that no lemma is carried over from the line before.
        wordListFields f;
        // Only the line at offset 0 may lose a byte-order mark, even when that line has no tab and
        // is passed over. The cutter returns false when the line has no full form field, and then
        // there is no pair.
        if (!cutWordListLine(line, start == 0, columns, f)) continue;
        std::optional<std::string> lemma;
        if (f.hasLemma) lemma.emplace(f.lemma);
        pairs.emplace_back(std::string(f.form), lemma);
    }
    return pairs;
}

// Training and evaluation must cut every line alike, or evaluation would
// judge other pairs than those the rules were trained on.
TEST(wordListLine, CutsAsTrainingDoes) {
    // Holds twenty fields, a to t. The 18th begins at r and is not cut further, so it keeps the
    // tabs before s and t.
    const std::string eighteen = "a\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl\tm\tn\to\tp\tq\tr\ts\tt";
    struct lineCase {
        const char* name;
        std::string bytes;
        std::string columns;
        std::vector<cutPair> pairs;
    };
    // The marks are read by position, so in "112" the second 1 replaces a by b as the full form
    // and c is the lemma. Lemma and full form differ at the end: both lose the one carriage return
    // of the line end, but only the lemma loses further blanks, so "walked\r\r" as the last field
    // keeps one.
    const std::vector<lineCase> cases = {
        {"plain", "walked\twalk\n", "12", {{"walked", "walk"}}},
        {"lemma loses trailing blanks, the form keeps them", "walked \twalk \t\r\n", "12",
         {{"walked ", "walk"}}},
        {"CR LF: the CR is in no column", "walk\twalked\r\n", "21", {{"walked", "walk"}}},
        {"only one CR goes", "walk\twalked\r\r\n", "21", {{"walked\r", "walk"}}},
        {"byte-order mark of the first line only", "\xEF\xBB\xBFwalk\twalked\r\nx\t\xEF\xBB\xBFy\r\n", "21",
         {{"walked", "walk"}, {"\xEF\xBB\xBFy", "x"}}},
        {"byte-order mark of a line without a tab", "\xEF\xBB\xBFhead\nx\ty\n", "12", {{"x", "y"}}},
        {"byte-order mark before the form column", "\xEF\xBB\xBF\tx\n", "12", {{"", "x"}}},
        {"empty fields", "\t\n\t\tz\n", "12", {{"", ""}, {"", ""}}},
        {"ignored column", "x\tform\tlemma\n", "012", {{"form", "lemma"}}},
        {"no lemma column among the marks", "form\tlemma\n", "1", {{"form", std::nullopt}}},
        {"lemma column beyond the line", "form\tx\n", "103", {{"form", std::nullopt}}},
        {"form column beyond the line", "lemma\tx\n", "203", {}},
        {"column marks longer than the line", "a\tb\n", "12000000", {{"a", "b"}}},
        {"column marks shorter than the line", "a\tb\tc\td\n", "21", {{"b", "a"}}},
        {"a mark given twice: the later counts", "a\tb\tc\n", "112", {{"b", "c"}}},
        {"no column marks", "a\tb\n", "", {}},
        {"the 18th field runs to the end", eighteen + "\n", std::string(17, '0') + "1",
         {{"r\ts\tt", std::nullopt}}},
        {"lemma as the 18th field loses its trailing tabs", "f" + std::string(17, '\t') + "l\t\t\n",
         "1" + std::string(16, '0') + "2", {{"f", "l"}}},
        {"no field after the 18th", eighteen + "\n", std::string(17, '0') + "01", {}},
        {"no line feed, no line", "a\tb\nc\td", "12", {{"a", "b"}}},
        {"NUL bytes and invalid UTF-8 are text", std::string("a\0\tb\xFF\n", 6), "12",
         {{std::string("a\0", 2), "b\xFF"}}},
    };
    for (const lineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way is compared with the table and not with the other, so a failure shows which one
        // differs, and an error common to both is caught too.
        EXPECT_EQ(pairsOfTraining(c.bytes, c.columns), c.pairs);
        EXPECT_EQ(pairsOfCutter(c.bytes, c.columns), c.pairs);
    }
}

}  // namespace
}  // namespace brantle

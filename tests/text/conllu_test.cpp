#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/boundedLine.h"
#include "text/conllu.h"

namespace brantle {
namespace {

// Lemmas by a rule a test can follow: "s" at the end is dropped.
void dropFinalS(std::string_view word, std::vector<std::string>& lemmas) {
    // Old candidates are dropped first, so the list holds only those for this word.
    lemmas.clear();
    // The shortened form goes in ahead of the word itself, and the tests expect the first
    // candidate in the output: "Dogs" gives "Dog", then "Dogs". The size check leaves a lone "s"
    // whole instead of offering an empty lemma.
    if (word.size() > 1 && word.back() == 's') lemmas.emplace_back(word.substr(0, word.size() - 1));
    lemmas.emplace_back(word);
}

// What one conversion produced; problems keeps line numbers and messages in the order they were
// reported.
struct result {
    std::string out;
    std::vector<std::pair<uint64_t, std::string>> problems;
    conlluCounts counts;
};

result run(const std::string& in, bool overwrite, const lemmaSource& lemmas = dropFinalS) {
    std::istringstream input(in);
    std::ostringstream output;
    result r;
    conlluOptions options;
    options.overwrite = overwrite;
    // The callback appends to r while the conversion is still running; the counts are assigned
    // once it returns.
    r.counts = lemmatiseConllu(input, output, lemmas, options,
                               [&r](uint64_t line, const std::string& problem) { r.problems.emplace_back(line, problem); });
    r.out = output.str();
    return r;
}

// Lines of every kind; CR LF on some, no line feed after the last.
const std::string sample =
    "# sent_id = 1\n"
    "# text = Dogs don't bark\n"
    "1\tDogs\t_\tNOUN\t_\t_\t3\tnsubj\t_\t_\n"
    "2-3\tdon't\t_\t_\t_\t_\t_\t_\t_\t_\n"
    "2\tdo\tdo\tAUX\t_\t_\t4\taux\t_\t_\r\n"
    "3\tn't\t_\tPART\t_\t_\t4\tadvmod\t_\tSpaceAfter=No\r\n"
    "3.1\tbarks\t_\tVERB\t_\t_\t_\t_\t0:root\t_\n"
    "4\tbarks\tbark\tVERB\t_\t_\t0\troot\t_\t_\n"
    "\n"
    "5\tcats\t_\tNOUN\n"
    "x\tcats\t_\tNOUN\t_\t_\t0\troot\t_\t_\r\n"
    "\r\n"
    "1\tcats\t_\tNOUN\t_\t_\t0\troot\t_\t_";

TEST(conllu, fillsEmptyLemmasAndCopiesEverythingElseByteForByte) {
    const result r = run(sample, false);
    const std::string expected =
        "# sent_id = 1\n"
        "# text = Dogs don't bark\n"
        "1\tDogs\tDog\tNOUN\t_\t_\t3\tnsubj\t_\t_\n"
        "2-3\tdon't\t_\t_\t_\t_\t_\t_\t_\t_\n"
        "2\tdo\tdo\tAUX\t_\t_\t4\taux\t_\t_\r\n"
        "3\tn't\tn't\tPART\t_\t_\t4\tadvmod\t_\tSpaceAfter=No\r\n"
        "3.1\tbarks\t_\tVERB\t_\t_\t_\t_\t0:root\t_\n"
        "4\tbarks\tbark\tVERB\t_\t_\t0\troot\t_\t_\n"
        "\n"
        "5\tcats\t_\tNOUN\n"
        "x\tcats\t_\tNOUN\t_\t_\t0\troot\t_\t_\r\n"
        "\r\n"
        "1\tcats\tcat\tNOUN\t_\t_\t0\troot\t_\t_";
    EXPECT_EQ(r.out, expected);
    // Line numbers start at 1 and include comments and blank lines, so the four-column line is
    // number 10. Both malformed lines still appear unchanged in the output.
    const std::vector<std::pair<uint64_t, std::string>> problems = {
        {10, "expected 10 tab-separated columns, found 4"}, {11, "bad ID 'x'"}};
    EXPECT_EQ(r.problems, problems);
    EXPECT_EQ(r.counts.lines, 13u);
    // IDs 1, 2, 3 and 4 of the first sentence and the final 1; the range 2-3, the empty node 3.1
    // and the malformed lines are not counted.
    EXPECT_EQ(r.counts.words, 5u);
    // Dogs, n't and the last cats had "_" as lemma; do and barks already had one.
    EXPECT_EQ(r.counts.lemmatised, 3u);
    EXPECT_EQ(r.counts.malformed, 2u);
}

// The copy stops at a line too long to be held, having written the lines
// before it; a line of the longest length is copied as any other.
TEST(conllu, stopsAtALineLongerThanTheLimit) {
    const std::string word = "1\tcats\t_\tNOUN\t_\t_\t0\troot\t_\t_\n";
    const std::string lemmatised = "1\tcats\tcat\tNOUN\t_\t_\t0\troot\t_\t_\n";
    const std::string longest = "# " + std::string(longestLine - 2, 'c') + "\n";
    const result whole = run(word + longest + word, false);
    EXPECT_EQ(whole.counts.cutLine, 0u);
    EXPECT_TRUE(whole.out == lemmatised + longest + lemmatised);

    const result cut = run(word + "# " + std::string(longestLine, 'c') + "\n" + word, false);
    EXPECT_EQ(cut.counts.cutLine, 2u);
    EXPECT_EQ(cut.out, lemmatised);
}

TEST(conllu, overwriteReplacesEveryWordLemma) {
    const result r = run(sample, true);
    EXPECT_NE(r.out.find("2\tdo\tdo\tAUX"), std::string::npos);
    EXPECT_NE(r.out.find("4\tbarks\tbark\tVERB"), std::string::npos);
    // The lemmas of do and barks come out the same as before, so the count is what shows the
    // overwriting: it covers words given a lemma, even when the text does not change.
    EXPECT_EQ(r.counts.lemmatised, 5u);
    // Ranges and empty nodes keep theirs.
    EXPECT_NE(r.out.find("3.1\tbarks\t_\tVERB"), std::string::npos);
}

TEST(conllu, casePolicyKnowsTheFirstWordOfEachSentence) {
    // Returns the word exactly as asked, so any lower-casing in the output comes from the case
    // policy.
    const lemmaSource asIs = [](std::string_view word, std::vector<std::string>& lemmas) {
        lemmas.assign(1, std::string(word));
    };
    std::istringstream in(
        "1\t\u00ab\t_\tPUNCT\t_\t_\t2\tpunct\t_\t_\n"
        "2\tThe\t_\tDET\t_\t_\t0\troot\t_\t_\n"
        "3\tTimes\t_\tPROPN\t_\t_\t2\tdep\t_\t_\n"
        "\n"
        "1\tBut\t_\tCCONJ\t_\t_\t0\troot\t_\t_\n");
    std::ostringstream out;
    conlluOptions options;
    options.casing = {casePolicy::automatic, false, textMode::utf8};
    lemmatiseConllu(in, out, asIs, options, {});
    // The opening quotation mark has no letter or digit and does not use up the sentence start:
    // The still becomes "the". Times, inside the sentence, keeps its capital. The blank line
    // starts a new sentence, so But is lowered too.
    EXPECT_EQ(out.str(),
              "1\t\u00ab\t\u00ab\tPUNCT\t_\t_\t2\tpunct\t_\t_\n"
              "2\tThe\tthe\tDET\t_\t_\t0\troot\t_\t_\n"
              "3\tTimes\tTimes\tPROPN\t_\t_\t2\tdep\t_\t_\n"
              "\n"
              "1\tBut\tbut\tCCONJ\t_\t_\t0\troot\t_\t_\n");
}

TEST(conllu, unusableLemmasGiveTheForm) {
    // Three unusable answers: a lemma with a tab, which would add a column, an empty lemma, and
    // for "c" no candidate at all.
    const lemmaSource bad = [](std::string_view word, std::vector<std::string>& lemmas) {
        lemmas.clear();
        if (word == "a") lemmas.emplace_back("x\ty");
        if (word == "b") lemmas.emplace_back("");
    };
    const result r = run("1\ta\t_\tX\t_\t_\t0\troot\t_\t_\n2\tb\t_\tX\t_\t_\t1\tdep\t_\t_\n"
                         "3\tc\t_\tX\t_\t_\t1\tdep\t_\t_\n",
                         false, bad);
    EXPECT_EQ(r.out, "1\ta\ta\tX\t_\t_\t0\troot\t_\t_\n2\tb\tb\tX\t_\t_\t1\tdep\t_\t_\n"
                     "3\tc\tc\tX\t_\t_\t1\tdep\t_\t_\n");
}

TEST(conllu, sortsLinesByKind) {
    // Nine columns with a leading tab, so putting an ID in front makes the full ten.
    const std::string rest = "\tf\tl\tX\t_\t_\t0\troot\t_\t_";
    const struct {
        std::string line;
        conlluLineKind kind;
        std::string problem;
    } cases[] = {
        {"", conlluLineKind::blank, ""},
        {"# comment\twith tab", conlluLineKind::comment, ""},
        {"7" + rest, conlluLineKind::word, ""},
        {"12" + rest, conlluLineKind::word, ""},
        {"1-2" + rest, conlluLineKind::range, ""},
        {"9-10" + rest, conlluLineKind::range, ""},
        {"0.1" + rest, conlluLineKind::emptyNode, ""},
        {"8.2" + rest, conlluLineKind::emptyNode, ""},
        {"0" + rest, conlluLineKind::malformed, "bad ID '0'"},
        {"01" + rest, conlluLineKind::malformed, "bad ID '01'"},
        {"3-2" + rest, conlluLineKind::malformed, "bad ID '3-2'"},
        {"2-2" + rest, conlluLineKind::malformed, "bad ID '2-2'"},
        {"1.0" + rest, conlluLineKind::malformed, "bad ID '1.0'"},
        {"1-" + rest, conlluLineKind::malformed, "bad ID '1-'"},
        {" 1" + rest, conlluLineKind::malformed, "bad ID ' 1'"},
        {"1" + rest + "\textra", conlluLineKind::malformed, "expected 10 tab-separated columns, found 11"},
        {"   ", conlluLineKind::malformed, "expected 10 tab-separated columns, found 1"},
        {"1\t\tl\tX\t_\t_\t0\troot\t_\t_", conlluLineKind::malformed, "column 2 (FORM) is empty"},
    };
    // IDs are judged as numbers without leading zeros: 9-10 is a range although "9" sorts after
    // "10" as text, while 2-2 fails because the end must exceed the start. An empty node may
    // follow 0, as in 0.1, but its own part starts at 1.
    for (const auto& c : cases) {
        conlluColumns columns;
        std::string problem;
        EXPECT_EQ(readConlluLine(c.line, columns, problem), c.kind) << c.line;
        if (c.kind == conlluLineKind::malformed) {
            EXPECT_EQ(problem, c.problem) << c.line;
        }
        // Columns are indexed from 0, so 1 is FORM and 9 the last; reading both ends shows that
        // the split kept every column in place.
        if (c.kind == conlluLineKind::word) {
            EXPECT_EQ(columns[1], "f");
            EXPECT_EQ(columns[9], "_");
        }
    }
}

}  // namespace
}  // namespace brantle

/*
 * Feeds short texts through lemmatiseText and compares the whole output in each of the three
 * formats. The lemmas come from a small table or from a source that returns the word itself, so
 * the results depend on no rule file. The sample text is shared by the format tests and by the one
 * that compares line-by-line reading with ordinary reading.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "text/textOutput.h"

namespace brantle {
namespace {

// A hand-made lemmatiser: the words it knows, the rest unknown (no lemmas).
lemmaSource fromTable(const std::map<std::string, std::vector<std::string>>& table) {
    // The table is captured by value because the lemmaSource outlives the temporary map it is made
    // from. Assigning the whole vector also clears the lemmas left from the word before.
    return [table](std::string_view word, std::vector<std::string>& lemmas) {
        const auto found = table.find(std::string(word));
        lemmas = found == table.end() ? std::vector<std::string>{} : found->second;
    };
}

const lemmaSource lemmas = fromTable({{"Cats", {"Cat", "cat"}}, {"saw", {"see", "saw"}}, {"mice", {"mouse"}},
                                      {"They", {"they"}}, {"ran", {"run"}}});

std::string lemmatised(const std::string& text, textFormat format, bool lineByLine = false) {
    std::istringstream in(text);
    std::ostringstream out;
    textOptions options;
    options.format = format;
    options.flushEachLine = lineByLine;
    lemmatiseText(in, out, lemmas, options);
    return out.str();
}

// Two different things end a sentence here: the full stop followed by a tab, and the exclamation
// mark before a blank line made of CR LF. The last word has no line end after it.
const std::string text = "Cats saw mice.\tThey ran!\r\n\r\n  Gone";

TEST(textOutput, tsvGivesOneTokenPerLineAndAnEmptyLineBetweenSentences) {
    EXPECT_EQ(lemmatised(text, textFormat::tsv),
              "Cats\tCat\tcat\nsaw\tsee\tsaw\nmice\tmouse\n.\t.\n"
              "\n"
              "They\tthey\nran\trun\n!\t!\n"
              "\n"
              "Gone\tGone\n");  // an unknown word is its own lemma
}

TEST(textOutput, verticalWrapsSentencesInTags) {
    EXPECT_EQ(lemmatised(text, textFormat::vertical),
              "<s>\nCats\tCat|cat\nsaw\tsee|saw\nmice\tmouse\n.\t.\n</s>\n"
              "<s>\nThey\tthey\nran\trun\n!\t!\n</s>\n"
              "<s>\nGone\tGone\n</s>\n");
}

// Only words get a slash and lemmas; the full stop stays bare, although the tsv format gives it a
// lemma column. No line feed is added at the end.
TEST(textOutput, inlineKeepsTheTextAndItsWhiteSpace) {
    EXPECT_EQ(lemmatised(text, textFormat::inlined),
              "Cats/Cat|cat saw/see|saw mice/mouse.\tThey/they ran/run!\r\n\r\n  Gone/Gone");
}

TEST(textOutput, lineByLineReadingGivesTheSameOutput) {
    for (textFormat format : {textFormat::tsv, textFormat::vertical, textFormat::inlined})
        EXPECT_EQ(lemmatised(text, format, true), lemmatised(text, format));
}

TEST(textOutput, casePolicyLowersOnlyTheFirstWordOfASentence) {
    // Returning the word unchanged makes visible which form the source was asked for: The/the
    // means that the text keeps its capital while the lookup is done in lower case. The opening
    // quotation mark does not stop The from being the first word.
    const lemmaSource asIs = [](std::string_view word, std::vector<std::string>& lemmas) {
        lemmas.assign(1, std::string(word));
    };
    std::istringstream in("\"The Times\" said. The END.\n\nOK");
    std::ostringstream out;
    textOptions options;
    options.format = textFormat::inlined;
    options.casing = {casePolicy::automatic, false, textMode::utf8};
    lemmatiseText(in, out, asIs, options);
    // END and OK are abbreviations to rules that change nothing.
    EXPECT_EQ(out.str(), "\"The/the Times/Times\" said/said. The/the END/END.\n\nOK/OK");
}

TEST(textOutput, emptyInputGivesNothing) {
    for (textFormat format : {textFormat::tsv, textFormat::vertical, textFormat::inlined})
        EXPECT_EQ(lemmatised("", format), "");
}

TEST(textOutput, formatNames) {
    textFormat format = textFormat::tsv;
    EXPECT_TRUE(parseTextFormat("vertical", format));
    EXPECT_EQ(format, textFormat::vertical);
    EXPECT_TRUE(parseTextFormat("inline", format));
    EXPECT_EQ(format, textFormat::inlined);
    // By now format holds inlined, so this check would catch a parser that accepts "tsv" without
    // setting the value.
    EXPECT_TRUE(parseTextFormat("tsv", format));
    EXPECT_EQ(format, textFormat::tsv);
    EXPECT_FALSE(parseTextFormat("TSV", format));
    EXPECT_FALSE(parseTextFormat("", format));
}

}  // namespace
}  // namespace brantle

#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "brantle/textMode.h"
#include "text/casePolicy.h"
#include "text/lemmaSource.h"
#include "text/tokeniser.h"

namespace brantle {

// How lemmatised running text is written:
// tsv: one piece per line, "token TAB lemma TAB lemma ...", an empty line
//   between sentences; a piece that is not a word is its own lemma.
// vertical: one piece per line, "token TAB lemmas joined by |", each
//   sentence between a line "<s>" and a line "</s>".
// inlined: the text as it came (white space and all), each word followed by
//   "/" and its lemmas joined by "|".
enum class textFormat { tsv, vertical, inlined };

// Reads the names tsv, vertical and inline; false for any other name.
bool parseTextFormat(std::string_view name, textFormat& format);

struct textOptions {
    textFormat format = textFormat::tsv;
    textMode mode = textMode::utf8;
    // The case policy; its mode should be the one above.
    caseSettings casing;
    // Flush the output after every line read (interactive use); the end of
    // each line counts as the end of the text for a word with a point just
    // before it ("A." at a line's end is "A" and ".").
    bool flushEachLine = false;
    // When set, the lemmas come from here (without a tag) instead of from
    // the lemma source under the case policy.
    taggedLemmaSource tagged;
    // The language whose tokenisation rules apply ("de", "fr"; see
    // text/tokenRules.h); empty for the generic rules.
    std::string language;
};

// Writes the pieces of a tokeniser in one of the formats as they come.
class textWriter {
public:
    textWriter(std::ostream& out, const lemmaSource& lemmas, textFormat format, caseSettings casing,
               const taggedLemmaSource* tagged = nullptr);
    void piece(const textPiece& p);

private:
    void lemmasOf(std::string_view word);
    void token(std::string_view text, bool isWord);

    std::ostream& out_;
    casedLemmas lemmas_;
    const taggedLemmaSource* tagged_;
    textFormat format_;
    bool sentenceStart_ = true;  // no word yet in this sentence
    std::vector<std::string> found_;
    bool sentenceOpen_ = false;  // vertical: "<s>" written, "</s>" not yet
    bool sentenceDone_ = false;  // tsv: a sentence ended before the next token
};

// Lemmatises the running text of in and writes it to out, under the case
// policy of the options (the first word of a sentence counts as its start);
// reads in chunks
// (or lines with flushEachLine), so memory does not grow with the input.
void lemmatiseText(std::istream& in, std::ostream& out, const lemmaSource& lemmas, const textOptions& options);

}  // namespace brantle

#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "text/casePolicy.h"
#include "text/lemmaSource.h"

namespace brantle {

// The kinds of CoNLL-U lines. Word lines have an integer ID (1, 2, ...);
// ranges (1-2) name the words of a multiword token, empty nodes (1.1) stand
// between words. Comments begin with '#', blank lines end sentences.
enum class conlluLineKind { word, range, emptyNode, comment, blank, malformed };

// The ten columns of a CoNLL-U line (ID FORM LEMMA UPOS XPOS FEATS HEAD
// DEPREL DEPS MISC), views into the line.
using conlluColumns = std::array<std::string_view, 10>;

// Sorts a line (without its line feed and carriage return) into its kind and,
// for words, ranges and empty nodes, its columns. A line that is neither a
// comment nor blank and has not ten tab-separated columns, an empty column or
// an ID of none of the three forms is malformed; problem then says why.
conlluLineKind readConlluLine(std::string_view line, conlluColumns& columns, std::string& problem);

// Reads CoNLL-U line by line, each line at most longestLine bytes
// (base/boundedLine.h), sorting it into its kind and columns and telling
// whether a word line starts its sentence: a sentence starts with its first
// word line whose FORM holds a letter or a digit (the word lines before it
// count as its start too).
class conlluReader {
public:
    explicit conlluReader(std::istream& in, textMode mode = textMode::utf8) : in_(in), mode_(mode) {}

    // Reads the next line; false at the end of the input (or on a read error:
    // the stream tells) and at a line longer than the limit, which is not
    // read whole (cut() then says so).
    bool next();

    uint64_t lineNumber() const { return number_; }
    bool cut() const { return cut_; }
    // The line as read, without its line feed, and without a CR before it.
    const std::string& line() const { return line_; }
    std::string_view content() const { return content_; }
    bool lineFeed() const { return lineFeed_; }
    conlluLineKind kind() const { return kind_; }
    const conlluColumns& columns() const { return columns_; }
    const std::string& problem() const { return problem_; }
    bool sentenceStart() const { return start_; }

private:
    std::istream& in_;
    textMode mode_;
    std::string line_;
    std::string_view content_;
    std::string problem_;
    conlluColumns columns_{};
    conlluLineKind kind_ = conlluLineKind::blank;
    uint64_t number_ = 0;
    bool lineFeed_ = false;
    bool cut_ = false;
    bool start_ = false;
    bool sentenceOpen_ = false;  // a word with a letter or a digit was read in this sentence
};

struct conlluOptions {
    // Replace every word's lemma, not only those that are "_".
    bool overwrite = false;
    // The case policy; a sentence starts with its first word line whose FORM
    // holds a letter or a digit.
    caseSettings casing;
    // When set, the lemmas come from here, with the UPOS column, instead of
    // from the lemma source under the case policy.
    taggedLemmaSource tagged;
};

// A malformed line, by its number (from 1) and what is wrong with it.
using conlluDiagnostic = std::function<void(uint64_t lineNumber, const std::string& problem)>;

struct conlluCounts {
    uint64_t lines = 0;
    uint64_t words = 0;
    uint64_t lemmatised = 0;  // word lines whose LEMMA was written
    uint64_t malformed = 0;
    uint64_t cutLine = 0;  // the line, too long to be read, at which the copy stopped; 0: none
};

// Copies CoNLL-U from in to out byte for byte, except that the LEMMA column
// of a word line that holds "_" (or of every word line, with overwrite) gets
// the first lemma of its FORM (the FORM itself when there is none, or when the
// lemma is empty or holds a tab or a line end). Other lines, CR LF line ends
// and a last line without a line feed stay as they are; malformed lines are
// reported and passed through. Reads line by line; at a line longer than
// longestLine (base/boundedLine.h) it stops (counts.cutLine).
conlluCounts lemmatiseConllu(std::istream& in, std::ostream& out, const lemmaSource& lemmas,
                             const conlluOptions& options, const conlluDiagnostic& report);

}  // namespace brantle

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lemmatise/treeWalker.h"
#include "text/lemmaSource.h"

namespace brantle {

// One data line of a word list cut into full form and lemma by the columns
// given (as with brantle -n), as training cuts it (see cutWordListLine). A
// line without the lemma column has an empty lemma.
struct wordListEntry {
    std::string_view form;
    std::string_view lemma;
    std::string_view line;  // the whole line with its line feed
};

// The entries of the data lines (lines holding a tab) of a word list, in
// order; a last line without a line feed is not read. Lines without a
// full-form column give no entry.
void readWordListEntries(std::string_view bytes, std::string_view columns, std::vector<wordListEntry>& out);

// A stable bucket 0 .. 99 of a full form, for splitting word lists by form;
// salt gives independent splits.
unsigned formBucket(std::string_view form, std::string_view salt);

struct evaluationResult {
    size_t pairs = 0;           // distinct full form / lemma pairs evaluated
    size_t right = 0;           // pairs whose lemma was among those given (any of them)
    size_t forms = 0;           // distinct full forms
    size_t firstRight = 0;      // pairs whose lemma was the first given (top-1)
    size_t ambiguousForms = 0;  // forms with several lemmas in the list
    size_t coveredForms = 0;    // of those, forms all of whose lemmas were given
    size_t skipped = 0;         // pairs left out because the full form holds a space
    struct mistake {
        std::string form;
        std::string expected;
        std::vector<std::string> given;
    };
    // The pairs whose lemma was not the first given, in list order, when
    // asked for.
    std::vector<mistake> mistakes;
};

// Lemmatises every distinct full form of entries once and compares. Pairs
// that training leaves out (full forms with a space) and repeated pairs are
// not counted.
evaluationResult evaluate(const lemmaSource& lemmas, const std::vector<wordListEntry>& entries, bool keepMistakes);
evaluationResult evaluate(treeWalker& lemmas, const std::vector<wordListEntry>& entries, bool keepMistakes);

}  // namespace brantle

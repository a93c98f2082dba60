#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "text/conllu.h"
#include "text/lemmaSource.h"

namespace brantle {

// The lemma accuracy over the word lines of CoNLL-U (the LEMMAS measure with
// the treebank's own tokens): every word line counts, as often as it
// occurs; the lemma given is the first one, as --conllu writes it.
struct conlluScore {
    struct tally {
        uint64_t words = 0;
        uint64_t right = 0;
    };
    tally all;
    tally identity;         // the form taken as its own lemma
    tally caseInsensitive;  // right but for case
    // Words the model's training text had (with their tag) and the others;
    // empty for a plain rule file, which cannot tell.
    tally seen, unseen;
    bool knowsSeen = false;
    std::map<std::string, tally> byUpos;
    uint64_t malformed = 0;
};

// Scores the lemmas of source on the CoNLL-U of in. lastSeen, when set,
// tells after each word whether the model had seen it.
void scoreConllu(std::istream& in, const taggedLemmaSource& source, const std::function<bool()>& lastSeen,
                 const conlluDiagnostic& report, conlluScore& score);

// The report of brantle-lemmatise -e --conllu (brief: one tab-separated line).
std::string conlluScoreText(const conlluScore& score, bool brief);

}  // namespace brantle

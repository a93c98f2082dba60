#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brantle/textMode.h"
#include "text/lemmaSource.h"

namespace brantle {

// How the case of a word is treated before it is lemmatised:
// keep: as it is.
// lower: lower-cased (the lemmas come out in lower case).
// automatic ("auto"): a word without capitals is lemmatised as it is. A
//   capitalised word (an upper-case first character and no other capital) is
//   lemmatised as it is when the rule file treats capitals as part of the
//   words (capitalsAreLexical, below: German nouns) or when it stands inside
//   a sentence (a name); at the start of a sentence, or standing alone, it is
//   lower-cased. A word in capitals (at least two capitals, no small letter)
//   is lemmatised in title case (first character kept, the rest lower-cased)
//   when capitals are part of the words, else lower-cased; when the rules
//   leave that form unchanged, the word is taken as an abbreviation and
//   lemmatised as it is. Other mixtures ("iPhone", "McDonald") are lemmatised
//   as they are.
enum class casePolicy { keep, lower, automatic };

// Reads the names keep, lower and auto; false for any other name.
bool parseCasePolicy(std::string_view name, casePolicy& policy);

// What a rule file shows about capitals. Of the rules whose pattern begins
// with a literal letter and that change the word, it counts those whose first
// letter is a capital. Where capitalised words are a word class that inflects
// (German nouns), the tree needs many such rules; where capitals mark names
// and sentence starts only (English, Dutch, Swedish, Russian, Spanish), the
// rules with a capital mostly shield names from the endings of other words and
// change nothing. Capitals count as part of the words from a share of
// lexicalShare on.
class capitalEvidence {
public:
    static constexpr double lexicalShare = 0.075;

    explicit capitalEvidence(textMode mode) : mode_(mode) {}

    // One rule in full notation ("^" literal prefix ":" ... "$").
    void addRule(std::string_view pattern, std::string_view replacement);

    uint64_t changingRules() const { return changing_; }
    uint64_t changingCapitalRules() const { return changingCapital_; }
    double capitalShare() const { return changing_ ? static_cast<double>(changingCapital_) / changing_ : 0.0; }
    bool capitalsAreLexical() const { return changing_ > 0 && capitalShare() >= lexicalShare; }

private:
    textMode mode_;
    uint64_t changing_ = 0;
    uint64_t changingCapital_ = 0;
};

// The case shape of a word, as the automatic policy sorts words.
enum class wordCase { noCapitals, capitalised, capitals, mixed };
wordCase caseOfWord(std::string_view word, textMode mode);

// True when the text holds a letter or a digit (a word, not punctuation).
bool hasLetterOrDigit(std::string_view text, textMode mode);

// The word with every character after the first lower-cased.
std::string titleCase(std::string_view word, textMode mode);

// Lemmatises through a source under a case policy; capitalsAreLexical (from
// capitalEvidence) matters only to the automatic policy.
struct caseSettings {
    casePolicy policy = casePolicy::keep;
    bool capitalsAreLexical = false;
    textMode mode = textMode::utf8;
};

class casedLemmas {
public:
    casedLemmas(lemmaSource lemmas, caseSettings settings) : lemmas_(std::move(lemmas)), settings_(settings) {}
    // sentenceStart: the word is the first word of its sentence, or stands alone.
    void operator()(std::string_view word, bool sentenceStart, std::vector<std::string>& out) const;

private:
    lemmaSource lemmas_;
    caseSettings settings_;
};

// The policy for words that stand alone (a word list): every word is taken
// as the start of a sentence.
lemmaSource withCasePolicy(lemmaSource lemmas, caseSettings settings);

}  // namespace brantle

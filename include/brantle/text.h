#pragma once
// Lemmatising running text, CoNLL-U and word lists with a rule set, as
// brantle-lemmatise does, and the tokens of running text with their lemmas.
//
// Texts are bytes: UTF-8, or single bytes when the rule set reads bytes
// (ruleSet::mode). Every call makes the lemmatisers it needs, so a rule set
// may serve any number of threads at the same time.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brantle/lemmatiser.h"

namespace brantle {

// How lemmatised running text is written:
// tsv: one token per line, "token TAB lemma TAB lemma ...", an empty line
//   between sentences; a token that is not a word is its own lemma.
// vertical: one token per line, "token TAB lemmas joined by |", each
//   sentence between a line "<s>" and a line "</s>".
// inlined: the text as it came (white space and all), each word followed by
//   "/" and its lemmas joined by "|".
enum class textLayout { tsv, vertical, inlined };

// The layout of a name of brantle-lemmatise --format: tsv, vertical or
// inline; nothing for any other name.
std::optional<textLayout> textLayoutNamed(std::string_view name);
// The reading of a name of brantle-lemmatise --case: keep, lower or auto;
// nothing for any other name.
std::optional<capitals> capitalsNamed(std::string_view name);

struct textSettings {
    textLayout layout = textLayout::tsv;
    // capitals::automatic reads a capitalised word at the start of a
    // sentence, and a word in capitals, in lower case unless the rules show
    // capitals to be part of the words (German nouns); a tagged model reads
    // capitals as its training text showed them.
    capitals reading = capitals::automatic;
    // The language whose tokenisation rules cut the text ("de", "fr"):
    // empty for the generic ones.
    std::string language;
};

// Running text, cut into tokens and sentences and lemmatised, written as
// brantle-lemmatise writes it in the settings' layout.
std::string lemmatisedText(const ruleSet& rules, std::string_view text, const textSettings& settings);

struct conlluSettings {
    capitals reading = capitals::automatic;
    // Replace every word's lemma, not only those that are "_".
    bool overwrite = false;
};

// CoNLL-U as it came, byte for byte, except that the LEMMA column of each
// word line that holds "_" (every word line, with overwrite) holds the first
// lemma of its FORM (a tagged model reads the UPOS column too). Comments,
// ranges, empty nodes, CR LF line ends and malformed lines pass through
// unchanged. A sentence starts at its first word whose FORM holds a letter
// or a digit.
std::string lemmatisedConllu(const ruleSet& rules, std::string_view conllu, const conlluSettings& settings);

// One word per line (LF or CR LF; a last line without a line feed too),
// each turned into "word TAB lemmas", the lemmas joined by separator and
// ended by a line feed. Each word counts as the start of a sentence for
// capitals::automatic; a tagged model reads capitals as it learned them.
std::string lemmatisedWordLines(const ruleSet& rules, std::string_view lines, capitals reading,
                                std::string_view separator = "\t");

// A token of running text: text.substr(start, end - start). White space is
// no token.
struct textToken {
    size_t start = 0;
    size_t end = 0;
    size_t sentence = 0;  // from 0
    bool isWord = false;  // letters or digits, not punctuation or a symbol
    // Its lemmas in tokenisedText::lemmas, best first; never none (a token
    // that is no word, or a word without a lemma, is its own lemma).
    size_t firstLemma = 0;
    size_t lemmaCount = 0;
};

struct tokenisedText {
    std::vector<textToken> tokens;
    std::vector<std::string> lemmas;
};

// The tokens of running text in order, cut and lemmatised as
// lemmatisedText cuts and lemmatises them (the layout aside).
tokenisedText tokensOf(const ruleSet& rules, std::string_view text, const textSettings& settings);

// The characters of UTF-8 text, counting each byte of a broken or cut
// sequence as one (as a decoder that keeps such bytes one by one does): to
// turn the byte offsets of tokens into character offsets.
size_t utf8Characters(std::string_view text);

}  // namespace brantle

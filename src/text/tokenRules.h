#pragma once
#include <span>
#include <string_view>

namespace brantle {

// The rules of one language for cutting running text into tokens, as its
// treebanks cut it. The generic rules (no language, or a language without
// rules of its own) are the defaults below. Every list is sorted by bytes.
struct tokenRules {
    std::string_view language;  // empty for the generic rules
    // A hyphen between letters is a token of its own ("search - engine"),
    // unless the part before it is one of hyphenPrefixes.
    bool splitHyphens = false;
    // A hyphen at the end of a word before white space, a comma or a slash
    // stays with it ("Midden- en Oost-Europa").
    bool trailingHyphen = false;
    // Digits followed by a point keep it ("am 5. Mai") unless the text ends
    // right after (at a blank line or the end of the input).
    bool ordinals = false;
    // Runs of ! and ? are one token ("?!"); otherwise one token a character.
    bool joinMarks = true;
    // Groups of three digits parted by a space are one number ("80 000").
    bool spacedThousands = false;
    // Hours and minutes are cut apart ("20h30" as "20", "h" and "30").
    bool splitHours = false;
    // Two commas are an opening quotation mark (",,").
    bool commaQuotes = false;
    // Small letters before an apostrophe that are a token of their own with it
    // ("l'homme" as "l'" and "homme"); only when the whole word's start matches.
    std::span<const std::string_view> elisions;
    // Small letters after a final hyphen that are a token of their own with the
    // hyphen ("dit-il" as "dit" and "-il", "va-t-il" as "va" and "-t-il").
    std::span<const std::string_view> hyphenClitics;
    // Words, in small letters, that neither of the two above cuts ("l'on").
    std::span<const std::string_view> wholeWords;
    // Words written with an apostrophe first ("'t", "'s"), in small letters.
    std::span<const std::string_view> apostropheWords;
    // Learned tables (see text/tokenTables.h).
    std::span<const std::string_view> abbreviations;
    std::span<const std::string_view> hyphenPrefixes;
    std::span<const std::string_view> numberUnits;
};

// The rules for a language code ("de", "fr"); the generic rules for an empty
// code or one without rules of its own.
const tokenRules& tokenRulesFor(std::string_view language);

// Whether the sorted list holds the word.
bool listed(std::span<const std::string_view> sorted, std::string_view word);

}  // namespace brantle

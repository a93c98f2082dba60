#include "text/tokenRules.h"

#include <algorithm>

#include "text/tokenTables.h"

namespace brantle {

namespace {

// French: the elided articles, pronouns and conjunctions, and the subject and
// object pronouns joined to a verb by a hyphen; sorted by bytes.
constexpr std::string_view frenchElisions[] = {"c", "d", "j", "jusqu", "l", "lorsqu", "m", "n",
                                              "puisqu", "qu", "quoiqu", "s", "t"};
constexpr std::string_view frenchHyphenClitics[] = {"ce", "elle", "elles", "en", "il", "ils", "je",
                                                    "la", "le", "les", "leur", "lui", "moi", "nous",
                                                    "on", "toi", "tu", "vous", "y"};
constexpr std::string_view frenchWholeWords[] = {"c'est-à-dire", "l'on", "rendez-vous"};
// Dutch: the short article and pronoun forms written with an apostrophe first.
constexpr std::string_view dutchApostropheWords[] = {"'k", "'m", "'n", "'r", "'s", "'t"};

const learnedTokenTables* learnedTablesOf(std::string_view language) {
    for (size_t k = 0; k < learnedTokenTableCount; ++k)
        if (learnedTokenTableList[k].language == language) return &learnedTokenTableList[k];
    return nullptr;
}

// The rules of a language with its learned tables; the rest as generic.
tokenRules tablesOf(std::string_view language) {
    tokenRules r;
    r.language = language;
    if (const learnedTokenTables* t = learnedTablesOf(language)) {
        r.abbreviations = t->abbreviations;
        r.hyphenPrefixes = t->hyphenPrefixes;
        r.numberUnits = t->numberUnits;
    }
    return r;
}

// Danish and Swedish.
tokenRules scandinavian(std::string_view language) {
    tokenRules r = tablesOf(language);
    r.trailingHyphen = true;
    r.ordinals = true;
    return r;
}

tokenRules german() {
    tokenRules r = tablesOf("de");
    r.splitHyphens = true;
    r.ordinals = true;
    r.joinMarks = false;
    return r;
}

tokenRules english() {
    tokenRules r = tablesOf("en");
    r.splitHyphens = true;
    return r;
}

tokenRules french() {
    tokenRules r = tablesOf("fr");
    r.elisions = frenchElisions;
    r.hyphenClitics = frenchHyphenClitics;
    r.wholeWords = frenchWholeWords;
    r.spacedThousands = true;
    r.splitHours = true;
    return r;
}

tokenRules dutch() {
    tokenRules r = tablesOf("nl");
    r.trailingHyphen = true;
    r.commaQuotes = true;
    r.apostropheWords = dutchApostropheWords;
    return r;
}

const tokenRules* languageRules(std::string_view language) {
    static const tokenRules all[] = {scandinavian("da"), german(), english(), french(), dutch(),
                                          scandinavian("sv")};
    for (const tokenRules& r : all)
        if (r.language == language) return &r;
    return nullptr;
}

}  // namespace

const tokenRules& tokenRulesFor(std::string_view language) {
    static const tokenRules generic;
    const tokenRules* r = languageRules(language);
    return r ? *r : generic;
}

bool listed(std::span<const std::string_view> sorted, std::string_view word) {
    return std::binary_search(sorted.begin(), sorted.end(), word);
}

}  // namespace brantle

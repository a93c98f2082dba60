#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace brantle {

// Tables learned from the training and development parts of the treebanks of
// one language by tools/make_token_tables.py (which also says how); each list
// is sorted by bytes.
struct learnedTokenTables {
    std::string_view language;
    // Words that keep their point ("Dr.", "kr.", "dr.phil.").
    std::span<const std::string_view> abbreviations;
    // In small letters: the parts before a hyphen that stay joined to the rest
    // where the language otherwise cuts at hyphens ("non" in "non-stop").
    std::span<const std::string_view> hyphenPrefixes;
    // In small letters: units that are a token of their own after a number
    // ("5pm" as "5" and "pm").
    std::span<const std::string_view> numberUnits;
};

extern const learnedTokenTables learnedTokenTableList[];
extern const size_t learnedTokenTableCount;

}  // namespace brantle

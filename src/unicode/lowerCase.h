#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "brantle/textMode.h"

namespace brantle {

// Simple lower-case mapping of the Unicode data the tables were made from
// (tools/make_text_tables.py); code points without one map to themselves.
int32_t toLowerCodePoint(int32_t c);

// The text with every character lower-cased. In byte mode only A-Z change;
// in UTF-8 mode bytes that are not UTF-8 are copied as they are.
std::string toLowerText(std::string_view text, textMode mode);

// A simple lower-case mapping in the generated table.
struct lowerCaseMapping {
    int32_t from;
    int32_t to;
};
extern const lowerCaseMapping lowerCaseMappings[];
extern const int lowerCaseMappingCount;

}  // namespace brantle

#pragma once
#include <string>
#include <string_view>

#include "text/lemmaSource.h"

namespace brantle::python {

// Lemmatises one word per line as brantle-lemmatise does: each line (LF or
// CR LF; a last line without a line feed too) becomes "word TAB lemmas",
// the lemmas joined by separator, ending in a line feed.
void writeWordLines(std::string_view input, const lemmaSource& lemmas, std::string_view separator, std::string& out);

}  // namespace brantle::python

#pragma once
#include <string_view>

namespace brantle {

// The full form and the lemma of one data line of a word list.
struct wordListFields {
    std::string_view form;
    std::string_view lemma;  // empty when the line has no lemma column
    bool hasLemma = false;
};

// Cuts one data line (the bytes before its line feed) by the columns of
// brantle -n: "1" marks the full-form column, "2" the lemma column, any
// other character a column that is ignored; when a mark occurs twice the
// later column counts. A carriage return that ends the line, and a
// byte-order mark that starts the file's first line, belong to no column.
// The line has at most 18 fields: the last one runs to the line's end,
// tabs included. The full form is taken as it is; the lemma loses trailing
// tabs, line feeds, carriage returns and spaces. Marks beyond the line's
// fields, and fields beyond the marks, are ignored. False when the line
// has no full-form column (out is then left alone). The views point into
// line.
bool cutWordListLine(std::string_view line, bool firstLineOfFile, std::string_view columns, wordListFields& out);

}  // namespace brantle

/*
 * Scans a line once, left to right, noting offsets of the marked fields, and builds the views only
 * after the scan, once a full form is certain.
 */
#include "data/wordListLine.h"

#include <cstddef>

namespace brantle {

namespace {

constexpr size_t maximumFields = 18;

bool isLemmaBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

bool cutWordListLine(std::string_view line, bool firstLineOfFile, std::string_view columns, wordListFields& out) {
    // Kept, the line end's carriage return and the file's byte-order mark
    // would end up inside full forms and in every rule learnt from them.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (firstLineOfFile && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);

    bool hasForm = false;
    bool hasLemma = false;
    // With columns "12", the line "dogs\tdog " gives form start 0, length 4 and lemma start 5,
    // length 4, which the blank trimming cuts to 3.
    size_t formStart = 0, formLength = 0;
    size_t lemmaStart = 0, lemmaLength = 0;
    size_t start = 0;
    for (size_t k = 0; k < maximumFields; ++k) {
        size_t end = k + 1 < maximumFields ? line.find('\t', start) : std::string_view::npos;
        if (end == std::string_view::npos) end = line.size();
        if (k < columns.size()) {
            if (columns[k] == '1') {
                hasForm = true;
                formStart = start;
                formLength = end - start;
            } else if (columns[k] == '2') {
                hasLemma = true;
                lemmaStart = start;
                lemmaLength = end - start;
                while (lemmaLength > 0 && isLemmaBlank(line[lemmaStart + lemmaLength - 1])) --lemmaLength;
            }
        }
        // A tab that was found lies before the line's size, so equality means none was left; a
        // line ending in a tab still yields a last, empty field.
        if (end == line.size()) break;
        start = end + 1;
    }
    if (!hasForm) return false;
    out.form = line.substr(formStart, formLength);
    // Stays true for a lemma column that is present but blank, unlike a missing one.
    out.hasLemma = hasLemma;
    out.lemma = hasLemma ? line.substr(lemmaStart, lemmaLength) : std::string_view();
    return true;
}

}  // namespace brantle

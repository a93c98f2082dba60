#include "text/conllu.h"

#include <istream>
#include <ostream>
#include <vector>

#include "base/boundedLine.h"

namespace brantle {

namespace {

constexpr const char* columnNames[10] = {"ID", "FORM", "LEMMA", "UPOS", "XPOS",
                                         "FEATS", "HEAD", "DEPREL", "DEPS", "MISC"};

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// 1, 2, ... without leading zeros.
bool isWordNumber(std::string_view s) { return isDigits(s) && s[0] != '0'; }

// 0 is allowed before an empty node's dot: it stands before the first word.
bool isNodeNumber(std::string_view s) { return isDigits(s) && (s == "0" || s[0] != '0'); }

// Compares digit strings of any length without converting them, so nothing can overflow: the
// shorter is the smaller, as 9 comes before 10. This needs numbers without leading zeros, which
// isWordNumber has checked.
bool lessAsNumbers(std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// A tab or a line end inside a lemma would add a column or a line to the output.
bool cleanLemma(std::string_view lemma) {
    return !lemma.empty() && lemma.find_first_of("\t\n\r") == std::string_view::npos;
}

}  // namespace

conlluLineKind readConlluLine(std::string_view line, conlluColumns& columns, std::string& problem) {
    if (line.empty()) return conlluLineKind::blank;
    if (line[0] == '#') return conlluLineKind::comment;
    size_t count = 0;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        const std::string_view field = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        if (count < columns.size()) columns[count] = field;
        // Counting goes on past the tenth field so that the message can give the real number of
        // columns.
        ++count;
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (count != columns.size()) {
        problem = "expected 10 tab-separated columns, found " + std::to_string(count);
        return conlluLineKind::malformed;
    }
    for (size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].empty()) {
            problem = std::string("column ") + std::to_string(k + 1) + " (" + columnNames[k] + ") is empty";
            return conlluLineKind::malformed;
        }
    }
    const std::string_view id = columns[0];
    if (isWordNumber(id)) return conlluLineKind::word;
    const size_t dash = id.find('-');
    if (dash != std::string_view::npos) {
        const std::string_view from = id.substr(0, dash), to = id.substr(dash + 1);
        // A range has to rise: 1-2 passes, while 2-2 and 2-1 fall through and end as a bad ID.
        if (isWordNumber(from) && isWordNumber(to) && lessAsNumbers(from, to)) return conlluLineKind::range;
    }
    const size_t dot = id.find('.');
    if (dot != std::string_view::npos && isNodeNumber(id.substr(0, dot)) && isWordNumber(id.substr(dot + 1)))
        return conlluLineKind::emptyNode;
    problem = "bad ID '" + std::string(id) + "'";
    return conlluLineKind::malformed;
}

bool conlluReader::next() {
    lineRead how;
    if (!readBoundedLine(in_, line_, longestLine, how)) return false;
    ++number_;
    if (how.cut) {
        cut_ = true;
        return false;
    }
    lineFeed_ = how.lineFeed;
    const bool carriageReturn = !line_.empty() && line_.back() == '\r';
    content_ = std::string_view(line_.data(), line_.size() - (carriageReturn ? 1 : 0));
    kind_ = readConlluLine(content_, columns_, problem_);
    if (kind_ == conlluLineKind::blank) sentenceOpen_ = false;
    start_ = !sentenceOpen_;
    if (kind_ == conlluLineKind::word && hasLetterOrDigit(columns_[1], mode_)) sentenceOpen_ = true;
    return true;
}

conlluCounts lemmatiseConllu(std::istream& in, std::ostream& out, const lemmaSource& lemmas,
                             const conlluOptions& options, const conlluDiagnostic& report) {
    conlluCounts counts;
    std::vector<std::string> found;
    const casedLemmas cased(lemmas, options.casing);
    conlluReader reader(in, options.casing.mode);
    while (reader.next()) {
        ++counts.lines;
        const conlluLineKind kind = reader.kind();
        const conlluColumns& columns = reader.columns();
        const std::string& line = reader.line();
        if (kind == conlluLineKind::malformed) {
            ++counts.malformed;
            if (report) report(counts.lines, reader.problem());
        }
        if (kind == conlluLineKind::word) ++counts.words;
        if (kind == conlluLineKind::word && (options.overwrite || columns[2] == "_")) {
            found.clear();
            if (options.tagged)
                options.tagged(columns[1], columns[3], reader.sentenceStart(), found);
            else
                cased(columns[1], reader.sentenceStart(), found);
            const std::string_view lemma = !found.empty() && cleanLemma(found[0]) ? found[0] : columns[1];
            // Everything around the LEMMA column is copied as it was.
            const size_t before = static_cast<size_t>(columns[2].data() - line.data());
            const size_t after = before + columns[2].size();
            out.write(line.data(), static_cast<std::streamsize>(before));
            out.write(lemma.data(), static_cast<std::streamsize>(lemma.size()));
            out.write(line.data() + after, static_cast<std::streamsize>(line.size() - after));
            ++counts.lemmatised;
        } else {
            out.write(line.data(), static_cast<std::streamsize>(line.size()));
        }
        if (reader.lineFeed()) out.put('\n');
    }
    // A line too long to be read whole ends the copy there.
    if (reader.cut()) counts.cutLine = reader.lineNumber();
    out.flush();
    return counts;
}

}  // namespace brantle

#include "lemmatise/taggedModel.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>

#include "text/casePolicy.h"

namespace brantle {

namespace {

constexpr std::string_view magic = "brantle-model 1\n";

// The next line of text from at on, without its line feed; false at the end
// or when the line has none.
bool nextLine(std::string_view text, size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return false;
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
}

// The tab-separated fields of a line.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos) return fields;
        at = tab + 1;
    }
}

bool readNumber(std::string_view text, uint64_t& value) {
    if (text.empty()) return false;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    return code == std::errc() && end == text.data() + text.size();
}

// A lemma seen less than a hundredth as often as its form's most frequent.
bool rare(uint64_t times, uint64_t top) { return times * 100 < top; }

bool readReading(std::string_view name, modelCase& reading) {
    if (name == "keep") reading = modelCase::keep;
    else if (name == "lower") reading = modelCase::lower;
    else if (name == "title") reading = modelCase::title;
    else return false;
    return true;
}

// The row of a shape's name in a case table; false for no shape's.
bool readShape(std::string_view name, size_t& row) {
    for (size_t k = 1; k < 8; ++k) {
        if (k == 4) continue;
        if (name == shapeName(static_cast<capitalShape>(k & 3), k < 4)) {
            row = k;
            return true;
        }
    }
    return false;
}

std::unique_ptr<indexedRules> loadTree(std::string_view bytes, const std::string& what, std::string& error) {
    ruleFile file;
    std::string problem;
    if (!file.parse(bytes, problem)) {
        error = what + ": not a valid compact rule file: " + problem;
        return nullptr;
    }
    return std::make_unique<indexedRules>(std::move(file));
}

}  // namespace

bool isTaggedModel(std::string_view bytes) { return bytes.substr(0, magic.size()) == magic; }

std::string shapeName(capitalShape shape, bool known) {
    static constexpr const char* names[] = {"", "start", "inside", "capitals"};
    return std::string(names[static_cast<size_t>(shape)]) + (known ? "" : "-unknown");
}

capitalShape shapeOf(std::string_view word, bool sentenceStart, textMode mode) {
    switch (caseOfWord(word, mode)) {
    case wordCase::capitalised:
        return sentenceStart ? capitalShape::start : capitalShape::inside;
    case wordCase::capitals:
        return capitalShape::capitals;
    default:
        return capitalShape::none;
    }
}

std::string writeTaggedModel(modelParts parts) {
    std::sort(parts.lexicon.begin(), parts.lexicon.end(), [](const modelParts::count& a, const modelParts::count& b) {
        return std::tie(a.form, a.upos, b.times, a.lemma) < std::tie(b.form, b.upos, a.times, b.lemma);
    });
    std::string lexicon, wordList, cases;
    for (const modelParts::count& c : parts.lexicon)
        lexicon += c.form + '\t' + c.upos + '\t' + c.lemma + '\t' + std::to_string(c.times) + '\n';
    for (const auto& [form, lemma] : parts.wordList) wordList += form + '\t' + lemma + '\n';
    for (const modelParts::caseReading& c : parts.cases) cases += c.upos + '\t' + c.shape + '\t' + c.reading + '\n';

    std::string header(magic);
    std::string body;
    auto section = [&](const std::string& name, const std::string& bytes) {
        header += name + ' ' + std::to_string(bytes.size()) + '\n';
        body += bytes;
    };
    section("general", parts.general);
    for (const modelParts::tree& t : parts.trees) section("tree " + t.upos, t.rules);
    section("lexicon", lexicon);
    if (!parts.wordList.empty()) section("wordlist", wordList);
    section("cases", cases);
    std::string otherTags;
    for (const std::string& tag : parts.otherTags) otherTags += tag + '\n';
    if (!parts.otherTags.empty()) section("othertags", otherTags);
    return header + "end\n" + body;
}

bool taggedModel::parse(std::string_view bytes, std::string& error) {
    if (!isTaggedModel(bytes)) {
        error = "not a model file (no \"brantle-model 1\" line)";
        return false;
    }
    struct section {
        std::string name, upos;
        uint64_t size;
    };
    std::vector<section> sections;
    size_t at = magic.size();
    std::string_view line;
    for (;;) {
        if (!nextLine(bytes, at, line)) {
            error = "model header without its \"end\" line";
            return false;
        }
        if (line == "end") break;
        const size_t space = line.find(' ');
        const size_t last = line.rfind(' ');
        section s;
        s.name = std::string(line.substr(0, space));
        if (space == std::string_view::npos || !readNumber(line.substr(last + 1), s.size) ||
            (s.name == "tree") != (last != space)) {
            error = "malformed model header line '" + std::string(line) + "'";
            return false;
        }
        if (s.name == "tree") s.upos = std::string(line.substr(space + 1, last - space - 1));
        if (s.name != "general" && s.name != "tree" && s.name != "lexicon" && s.name != "wordlist" &&
            s.name != "cases" && s.name != "othertags") {
            error = "unknown model section '" + s.name + "'";
            return false;
        }
        sections.push_back(std::move(s));
    }
    bytes_ = std::string(bytes);
    // How often each lemma of a form occurred, over all its tags.
    std::map<std::string, std::map<std::string, uint64_t>> totals;
    for (const section& s : sections) {
        if (s.size > bytes.size() - at) {
            error = "model section '" + s.name + "' runs past the end of the file";
            return false;
        }
        const std::string_view content = std::string_view(bytes_).substr(at, s.size);
        at += s.size;
        if (s.name == "general" || s.name == "tree") {
            std::unique_ptr<indexedRules> tree =
                loadTree(content, s.name == "general" ? "general tree" : "tree of " + s.upos, error);
            if (!tree) return false;
            if (s.name == "general") general_ = std::move(tree);
            else trees_.emplace_back(s.upos, std::move(tree));
            continue;
        }
        // Tables of tab-separated lines.
        uint64_t top = 0;
        size_t p = 0;
        std::string_view row;
        uint64_t rowNumber = 0;
        while (nextLine(content, p, row)) {
            ++rowNumber;
            const std::vector<std::string_view> f = fieldsOf(row);
            auto bad = [&]() {
                error = "model section '" + s.name + "', line " + std::to_string(rowNumber) + ": malformed";
                return false;
            };
            if (s.name == "lexicon") {
                uint64_t times = 0;
                if (f.size() != 4 || f[0].empty() || f[1].empty() || !readNumber(f[3], times)) return bad();
                formEntry& entry = forms_[std::string(f[0])];
                // Rows of a form and tag come most frequent first; a lemma
                // far rarer than the first (a slip of the annotation, mostly)
                // is left out.
                if (entry.byTag.empty() || entry.byTag.back().first != f[1]) {
                    entry.byTag.emplace_back(std::string(f[1]), std::vector<std::string>{});
                    top = times;
                }
                if (!rare(times, top)) entry.byTag.back().second.emplace_back(f[2]);
                hasTags_ = hasTags_ || f[1] != "_";
                totals[std::string(f[0])][std::string(f[2])] += times;
            } else if (s.name == "othertags") {
                if (f.size() != 1 || f[0].empty()) return bad();
                otherTags_[std::string(f[0])] = true;
            } else if (s.name == "wordlist") {
                if (f.size() != 2 || f[0].empty()) return bad();
                wordList_[std::string(f[0])].emplace_back(f[1]);
            } else {
                modelCase reading;
                size_t shape = 0;
                if (f.size() != 3 || f[0].empty() || !readShape(f[1], shape) || !readReading(f[2], reading))
                    return bad();
                auto [row, made] = cases_.try_emplace(std::string(f[0]));
                if (made) row->second.fill(modelCase::keep);
                row->second[shape] = reading;
            }
        }
        if (p != content.size()) {
            error = "model section '" + s.name + "' does not end with a line feed";
            return false;
        }
    }
    if (at != bytes.size()) {
        error = "model file has " + std::to_string(bytes.size() - at) + " bytes after its last section";
        return false;
    }
    // A form's lemmas over all its tags: most frequent first, equal counts
    // in the order of the lemmas.
    for (auto& [form, counts] : totals) {
        std::vector<std::pair<uint64_t, std::string>> ranked;
        for (auto& [lemma, times] : counts) ranked.emplace_back(times, lemma);
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string>& all = forms_[form].all;
        for (auto& r : ranked)
            if (!rare(r.first, ranked.front().first)) all.push_back(std::move(r.second));
    }
    if (!general_) {
        error = "model file without a general tree";
        return false;
    }
    return true;
}

const indexedRules* taggedModel::treeOf(std::string_view upos) const {
    for (const auto& [tag, tree] : trees_)
        if (tag == upos) return tree.get();
    return nullptr;
}

std::vector<const indexedRules*> taggedModel::trees() const {
    std::vector<const indexedRules*> all{general_.get()};
    for (const auto& t : trees_) all.push_back(t.second.get());
    return all;
}

size_t taggedModel::ruleCount() const {
    size_t n = 0;
    for (const indexedRules* t : trees()) n += t->rules().size();
    return n;
}

size_t taggedModel::treeCount() const { return 1 + trees_.size(); }

const std::vector<std::string>* taggedModel::seen(std::string_view form, std::string_view upos) const {
    const auto found = forms_.find(form);
    if (found == forms_.end()) return nullptr;
    if (upos.empty()) return &found->second.all;
    for (const auto& [tag, lemmas] : found->second.byTag)
        if (tag == upos) return &lemmas;
    return nullptr;
}

const std::vector<std::string>* taggedModel::listed(std::string_view form) const {
    const auto found = wordList_.find(form);
    return found == wordList_.end() ? nullptr : &found->second;
}

bool taggedModel::usesOtherTags(std::string_view upos) const { return otherTags_.find(upos) != otherTags_.end(); }

modelCase taggedModel::readingOf(std::string_view upos, capitalShape shape, bool known) const {
    auto found = cases_.find(upos.empty() ? std::string_view("_") : upos);
    if (found == cases_.end()) found = cases_.find(std::string_view("_"));
    return found == cases_.end() ? modelCase::keep : found->second[static_cast<size_t>(shape) + (known ? 0 : 4)];
}

}  // namespace brantle

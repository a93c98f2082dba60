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

std::string malformedRow(const std::string& section, uint64_t row) {
    return "model section '" + section + "', line " + std::to_string(row) + ": malformed";
}

std::string unterminated(const std::string& section) {
    return "model section '" + section + "' does not end with a line feed";
}

// A lemma seen less than a hundredth as often as its form's most frequent.
bool rare(uint64_t times, uint64_t top) { return times * 100 < top; }

bool readReading(std::string_view name, modelCase& reading) {
    for (const modelCase r : {modelCase::keep, modelCase::lower, modelCase::title}) {
        if (name == readingName(r)) {
            reading = r;
            return true;
        }
    }
    return false;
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

const char* readingName(modelCase reading) {
    static constexpr const char* names[] = {"keep", "lower", "title"};
    return names[static_cast<size_t>(reading)];
}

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
    std::stable_sort(parts.wordList.begin(), parts.wordList.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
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

bool taggedModel::adopt(std::string&& owned, std::string& error) {
    bytes_ = std::move(owned);
    const std::string_view bytes(bytes_);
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
        if (s.name == "lexicon") {
            if (!readLexicon(content, error)) return false;
            continue;
        }
        if (s.name == "wordlist") {
            if (!readWordList(content, error)) return false;
            continue;
        }
        // The small tables.
        size_t p = 0;
        std::string_view row;
        uint64_t rowNumber = 0;
        while (nextLine(content, p, row)) {
            ++rowNumber;
            const std::vector<std::string_view> f = fieldsOf(row);
            if (s.name == "othertags" && f.size() == 1 && !f[0].empty()) {
                otherTags_[std::string(f[0])] = true;
                continue;
            }
            modelCase reading;
            size_t shape = 0;
            if (s.name != "cases" || f.size() != 3 || f[0].empty() || !readShape(f[1], shape) ||
                !readReading(f[2], reading)) {
                error = malformedRow(s.name, rowNumber);
                return false;
            }
            auto [entry, made] = cases_.try_emplace(std::string(f[0]));
            if (made) entry->second.fill(modelCase::keep);
            entry->second[shape] = reading;
        }
        if (p != content.size()) {
            error = unterminated(s.name);
            return false;
        }
    }
    if (at != bytes.size()) {
        error = "model file has " + std::to_string(bytes.size() - at) + " bytes after its last section";
        return false;
    }
    if (!general_) {
        error = "model file without a general tree";
        return false;
    }
    return true;
}

size_t taggedModel::treeIndexOf(std::string_view upos) const {
    for (size_t k = 0; k < trees_.size(); ++k)
        if (trees_[k].first == upos) return k + 1;
    return 0;
}

const indexedRules* taggedModel::treeOf(std::string_view upos) const {
    const size_t k = treeIndexOf(upos);
    return k == 0 ? nullptr : trees_[k - 1].second.get();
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

// The lexicon's rows come sorted by form and tag, most frequent lemma
// first; a form's rows become its entry, each tag's lemmas a stretch of
// lemmas_ (a lemma far rarer than the first, a slip of the annotation
// mostly, left out), then the lemmas over all tags, most frequent first
// (equal counts in the order of the lemmas).
bool taggedModel::readLexicon(std::string_view content, std::string& error) {
    struct row {
        std::string_view upos, lemma;
        uint64_t times;
    };
    std::vector<row> rows;  // of the form being read
    std::vector<std::pair<uint64_t, std::string_view>> totals;
    auto finishForm = [&](std::string_view form) {
        formEntry entry{form, {static_cast<uint32_t>(tags_.size()), 0}, {}};
        uint64_t top = 0;  // the count of the tag's first lemma
        for (size_t k = 0; k < rows.size(); ++k) {
            if (k == 0 || rows[k].upos != rows[k - 1].upos) {
                tags_.push_back({rows[k].upos, {static_cast<uint32_t>(lemmas_.size()), 0}});
                hasTags_ = hasTags_ || rows[k].upos != "_";
                top = rows[k].times;
            }
            if (rare(rows[k].times, top)) continue;
            lemmas_.push_back(rows[k].lemma);
            tags_.back().lemmas.last = static_cast<uint32_t>(lemmas_.size());
        }
        entry.tags.last = static_cast<uint32_t>(tags_.size());
        totals.clear();
        for (const row& r : rows) {
            auto same = std::find_if(totals.begin(), totals.end(), [&](const auto& t) { return t.second == r.lemma; });
            if (same == totals.end()) totals.emplace_back(r.times, r.lemma);
            else same->first += r.times;
        }
        std::stable_sort(totals.begin(), totals.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        entry.all.first = static_cast<uint32_t>(lemmas_.size());
        for (const auto& t : totals)
            if (!rare(t.first, totals.front().first)) lemmas_.push_back(t.second);
        entry.all.last = static_cast<uint32_t>(lemmas_.size());
        forms_.push_back(entry);
        rows.clear();
    };
    size_t p = 0;
    std::string_view line, form;
    uint64_t number = 0;
    while (nextLine(content, p, line)) {
        ++number;
        const std::vector<std::string_view> f = fieldsOf(line);
        uint64_t times = 0;
        if (f.size() != 4 || f[0].empty() || f[1].empty() || !readNumber(f[3], times)) {
            error = malformedRow("lexicon", number);
            return false;
        }
        if (number > 1 && f[0] != form) {
            if (f[0] < form) {
                error = "model section 'lexicon', line " + std::to_string(number) + ": not sorted by form";
                return false;
            }
            finishForm(form);
        }
        form = f[0];
        rows.push_back({f[1], f[2], times});
    }
    if (p != content.size()) {
        error = unterminated("lexicon");
        return false;
    }
    if (!rows.empty()) finishForm(form);
    return true;
}

bool taggedModel::readWordList(std::string_view content, std::string& error) {
    size_t p = 0;
    std::string_view line;
    uint64_t number = 0;
    while (nextLine(content, p, line)) {
        ++number;
        const size_t tab = line.find('\t');
        const std::string_view form = line.substr(0, tab);
        if (tab == std::string_view::npos || form.empty() || line.find('\t', tab + 1) != std::string_view::npos) {
            error = malformedRow("wordlist", number);
            return false;
        }
        if (!wordList_.empty() && form != wordList_.back().form) {
            if (form < wordList_.back().form) {
                error = "model section 'wordlist', line " + std::to_string(number) + ": not sorted by form";
                return false;
            }
        }
        if (wordList_.empty() || form != wordList_.back().form)
            wordList_.push_back({form, {static_cast<uint32_t>(lemmas_.size()), 0}});
        lemmas_.push_back(line.substr(tab + 1));
        wordList_.back().lemmas.last = static_cast<uint32_t>(lemmas_.size());
    }
    if (p != content.size()) {
        error = unterminated("wordlist");
        return false;
    }
    return true;
}

namespace {

template <class entries>
auto findForm(const entries& sorted, std::string_view form) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), form,
                                     [](const auto& entry, std::string_view f) { return entry.form < f; });
    return at != sorted.end() && at->form == form ? &*at : nullptr;
}

}  // namespace

taggedModel::lemmaList taggedModel::seen(std::string_view form, std::string_view upos) const {
    const formEntry* entry = findForm(forms_, form);
    if (!entry) return {};
    if (upos.empty()) return lemmasOf(entry->all);
    for (uint32_t t = entry->tags.first; t < entry->tags.last; ++t)
        if (tags_[t].upos == upos) return lemmasOf(tags_[t].lemmas);
    return {};
}

taggedModel::lemmaList taggedModel::listed(std::string_view form) const {
    const listEntry* entry = findForm(wordList_, form);
    return entry ? lemmasOf(entry->lemmas) : lemmaList();
}

bool taggedModel::usesOtherTags(std::string_view upos) const { return otherTags_.find(upos) != otherTags_.end(); }

modelCase taggedModel::readingOf(std::string_view upos, capitalShape shape, bool known) const {
    auto found = cases_.find(upos.empty() ? std::string_view("_") : upos);
    if (found == cases_.end()) found = cases_.find(std::string_view("_"));
    return found == cases_.end() ? modelCase::keep : found->second[static_cast<size_t>(shape) + (known ? 0 : 4)];
}

}  // namespace brantle

#include "lemmatise/evaluation.h"

#include <cstring>
#include <unordered_map>

namespace brantle {

namespace {

// Lines are cut into at most this many fields; the last runs to the line's end.
constexpr size_t maximumFields = 18;

bool isLemmaBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

void readWordListEntries(std::string_view bytes, std::string_view columns, std::vector<wordListEntry>& out) {
    out.clear();
    size_t start = 0;
    for (;;) {
        const size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) return;
        std::string_view text = bytes.substr(start, lf - start);
        const std::string_view line = bytes.substr(start, lf + 1 - start);
        const bool firstLine = start == 0;
        start = lf + 1;
        if (text.find('\t') == std::string_view::npos) continue;
        // As in training: the line end's carriage return and the file's
        // byte-order mark belong to no column.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (firstLine && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

        bool haveForm = false;
        wordListEntry e{{}, {}, line};
        size_t fieldStart = 0;
        for (size_t k = 0; k < maximumFields; ++k) {
            size_t fieldEnd = k + 1 < maximumFields ? text.find('\t', fieldStart) : std::string_view::npos;
            if (fieldEnd == std::string_view::npos) fieldEnd = text.size();
            const std::string_view field = text.substr(fieldStart, fieldEnd - fieldStart);
            if (k < columns.size()) {
                if (columns[k] == '1') {
                    e.form = field;
                    haveForm = true;
                } else if (columns[k] == '2') {
                    std::string_view lemma = field;
                    while (!lemma.empty() && isLemmaBlank(lemma.back())) lemma.remove_suffix(1);
                    e.lemma = lemma;
                }
            }
            if (fieldEnd == text.size()) break;
            fieldStart = fieldEnd + 1;
        }
        if (haveForm) out.push_back(e);
    }
}

unsigned formBucket(std::string_view form, std::string_view salt) {
    // FNV-1a, 64 bits: the salt, a zero byte, the form.
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 0x100000001b3ull;
    };
    for (char c : salt) mix(static_cast<unsigned char>(c));
    mix(0);
    for (char c : form) mix(static_cast<unsigned char>(c));
    return static_cast<unsigned>(h % 100);
}

evaluationResult evaluate(lemmatiser& lemmas, const std::vector<wordListEntry>& entries, bool keepMistakes) {
    evaluationResult result;
    // The distinct lemmas of each distinct form, forms in order of appearance.
    struct formEntry {
        std::string_view form;
        std::vector<std::string_view> lemmas;
    };
    std::vector<formEntry> forms;
    std::unordered_map<std::string_view, size_t> index;
    for (const wordListEntry& e : entries) {
        if (e.form.find(' ') != std::string_view::npos) {
            ++result.skipped;
            continue;
        }
        auto [it, fresh] = index.emplace(e.form, forms.size());
        if (fresh) forms.push_back({e.form, {}});
        std::vector<std::string_view>& known = forms[it->second].lemmas;
        bool repeated = false;
        for (std::string_view l : known) repeated = repeated || l == e.lemma;
        if (!repeated) known.push_back(e.lemma);
    }

    result.forms = forms.size();
    for (const formEntry& f : forms) {
        const size_t given = lemmas.lemmatise(f.form);
        size_t found = 0;
        for (std::string_view gold : f.lemmas) {
            bool hit = false;
            for (size_t k = 0; k < given && !hit; ++k) hit = lemmas.lemma(k) == gold;
            ++result.pairs;
            if (hit) {
                ++result.right;
                ++found;
            } else if (keepMistakes) {
                evaluationResult::mistake m{std::string(f.form), std::string(gold), {}};
                for (size_t k = 0; k < given; ++k) m.given.emplace_back(lemmas.lemma(k));
                result.mistakes.push_back(std::move(m));
            }
        }
        if (f.lemmas.size() > 1) {
            ++result.ambiguousForms;
            if (found == f.lemmas.size()) ++result.coveredForms;
        }
    }
    return result;
}

}  // namespace brantle

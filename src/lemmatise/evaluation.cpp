/*
 * Cuts word lists into entries, sorts full forms into 100 buckets and counts how often the lemmas
 * given match those expected. Scoring first gathers the distinct lemmas of each form, then asks
 * the lemma source once per form and checks every expected lemma against that answer. Entries hold
 * views into the bytes they were cut from, so those bytes must stay in place while the entries are
 * in use.
 */
#include "lemmatise/evaluation.h"

#include <cstring>
#include <unordered_map>

#include "data/wordListLine.h"

namespace brantle {

void readWordListEntries(std::string_view bytes, std::string_view columns, std::vector<wordListEntry>& out) {
    out.clear();
    for (size_t start = 0, lf; (lf = bytes.find('\n', start)) != std::string_view::npos; start = lf + 1) {
        const std::string_view text = bytes.substr(start, lf - start);
        // Without a tab there is no second column, so the line is left out before any cutting.
        if (text.find('\t') == std::string_view::npos) continue;
        wordListFields fields;
        if (cutWordListLine(text, start == 0, columns, fields))
            out.push_back({fields.form, fields.lemma, bytes.substr(start, lf + 1 - start)});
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
    // Keeps salt and form apart: without it, salt "a" with form "bc" would hash like "ab" with
    // "c".
    mix(0);
    for (char c : form) mix(static_cast<unsigned char>(c));
    return static_cast<unsigned>(h % 100);
}

evaluationResult evaluate(const lemmaSource& lemmas, const std::vector<wordListEntry>& entries, bool keepMistakes) {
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
        // For a known form emplace changes nothing and returns the old element, so it->second is
        // its place in forms either way.
        auto [it, fresh] = index.emplace(e.form, forms.size());
        if (fresh) forms.push_back({e.form, {}});
        std::vector<std::string_view>& known = forms[it->second].lemmas;
        bool repeated = false;
        for (std::string_view l : known) repeated = repeated || l == e.lemma;
        if (!repeated) known.push_back(e.lemma);
    }

    result.forms = forms.size();
    std::vector<std::string> given;
    for (const formEntry& f : forms) {
        lemmas(f.form, given);
        size_t found = 0;
        for (std::string_view gold : f.lemmas) {
            bool hit = false;
            for (size_t k = 0; k < given.size() && !hit; ++k) hit = given[k] == gold;
            ++result.pairs;
            if (hit) {
                ++result.right;
                ++found;
            }
            // A pair can be right and still be listed as a mistake: if b is expected and a, b are
            // given, it counts in right but not in firstRight.
            if (!given.empty() && given[0] == gold)
                ++result.firstRight;
            else if (keepMistakes)
                result.mistakes.push_back({std::string(f.form), std::string(gold), given});
        }
        if (f.lemmas.size() > 1) {
            ++result.ambiguousForms;
            if (found == f.lemmas.size()) ++result.coveredForms;
        }
    }
    return result;
}

evaluationResult evaluate(treeWalker& lemmas, const std::vector<wordListEntry>& entries, bool keepMistakes) {
    const lemmaSource source = [&lemmas](std::string_view word, std::vector<std::string>& out) {
        out.clear();
        const size_t n = lemmas.lemmatise(word);
        for (size_t k = 0; k < n; ++k) out.emplace_back(lemmas.lemma(k));
    };
    return evaluate(source, entries, keepMistakes);
}

}  // namespace brantle

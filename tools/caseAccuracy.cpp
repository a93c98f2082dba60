// Measures the case policies on the held-out part of a word list: the top-1
// accuracy (the first lemma given is one of the form's lemmas) of keep, lower
// and auto (each form taken as the start of a sentence, and once more as a
// word inside a sentence) on three sets of forms:
//   lower        forms without capitals that begin with a small letter
//   lower, Cap   the same forms with a capital first letter, lemmas unchanged
//                (as at the start of a sentence)
//   capitalised  forms with a capital first letter and no other capital
//                (German nouns, names)
// Usage: case-accuracy RULES TESTLIST [PREFIX]   (TESTLIST: form TAB lemma lines)
// With PREFIX the three sets are also written as word lists PREFIX-lower.txt,
// PREFIX-lowerCap.txt and PREFIX-capitalised.txt, for brantle-lemmatise -e.
// tools/measure-case.sh trains the rule files and runs this on them.
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/treeWalker.h"
#include "text/casePolicy.h"
#include "unicode/characterClass.h"
#include "unicode/utf8.h"

using namespace brantle;

namespace {

struct testForm {
    std::string word;                 // as given to the lemmatiser
    const std::vector<std::string>* lemmas;  // the right answers
};

std::string capitalised(const std::string& form) {
    int32_t c = 0;
    size_t length = 0;
    if (form.empty() || readSequence(form.data(), form.size(), c, length) != sequenceStatus::complete) return form;
    std::string out;
    appendUTF8(out, toUpperCodePoint(c));
    return out + form.substr(length);
}

bool startsWithSmallLetter(const std::string& form) {
    int32_t c = 0;
    size_t length = 0;
    return !form.empty() && readSequence(form.data(), form.size(), c, length) == sequenceStatus::complete &&
           classOfCodePoint(c) == characterClass::lowerLetter;
}

double accuracy(const std::vector<testForm>& forms, const lemmaSource& source) {
    if (forms.empty()) return 0.0;
    size_t right = 0;
    std::vector<std::string> given;
    for (const testForm& f : forms) {
        given.clear();
        source(f.word, given);
        const std::string first = given.empty() ? f.word : given[0];
        for (const std::string& l : *f.lemmas)
            if (l == first) {
                ++right;
                break;
            }
    }
    return 100.0 * static_cast<double>(right) / static_cast<double>(forms.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: case-accuracy RULES TESTLIST [PREFIX]\n");
        return 1;
    }
    ruleFile file;
    std::string problem;
    if (!file.load(argv[1], problem)) {
        std::fprintf(stderr, "case-accuracy: %s", problem.c_str());
        return 2;
    }
    const indexedRules index(std::move(file));
    const ruleFile& rules = index.rules();
    treeWalker lemmas(index);
    const textMode mode = index.mode();
    capitalEvidence evidence(mode);
    for (size_t i = 0; i < rules.size(); ++i) evidence.addRule(rules.pattern(i), rules.replacement(i));
    const lemmaSource plain = [&lemmas](std::string_view word, std::vector<std::string>& out) {
        out.clear();
        const size_t n = lemmas.lemmatise(word);
        for (size_t k = 0; k < n; ++k) out.emplace_back(lemmas.lemma(k));
    };

    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "case-accuracy: cannot read %s\n", argv[2]);
        return 2;
    }
    std::unordered_map<std::string, std::vector<std::string>> gold;
    std::vector<std::string> order;
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string form = line.substr(0, tab);
        auto [entry, added] = gold.try_emplace(form);
        if (added) order.push_back(form);
        entry->second.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }

    std::vector<testForm> lower, lowerCapitalised, capitals;
    for (const std::string& form : order) {
        const std::vector<std::string>* right = &gold.at(form);
        const wordCase shape = caseOfWord(form, mode);
        if (shape == wordCase::noCapitals && startsWithSmallLetter(form)) {
            lower.push_back({form, right});
            const std::string upper = capitalised(form);
            if (caseOfWord(upper, mode) == wordCase::capitalised) lowerCapitalised.push_back({upper, right});
        } else if (shape == wordCase::capitalised) {
            capitals.push_back({form, right});
        }
    }

    const bool lexical = evidence.capitalsAreLexical();
    std::printf("rules %zu; changing rules with a letter prefix %llu, with a capital %llu (%.2f%%): capitals %s\n",
                rules.size(), static_cast<unsigned long long>(evidence.changingRules()),
                static_cast<unsigned long long>(evidence.changingCapitalRules()), 100.0 * evidence.capitalShare(),
                lexical ? "lexical" : "not lexical");
    std::printf("set\tforms\tkeep\tlower\tauto\tauto inside a sentence\n");
    const std::pair<const char*, const std::vector<testForm>*> sets[] = {
        {"lower", &lower}, {"lower, Cap", &lowerCapitalised}, {"capitalised", &capitals}};
    for (const auto& [name, forms] : sets) {
        std::printf("%s\t%zu", name, forms->size());
        for (casePolicy policy : {casePolicy::keep, casePolicy::lower, casePolicy::automatic})
            std::printf("\t%.2f", accuracy(*forms, withCasePolicy(plain, {policy, lexical, mode})));
        const casedLemmas inside(plain, {casePolicy::automatic, lexical, mode});
        const lemmaSource insideSource = [&inside](std::string_view word, std::vector<std::string>& out) {
            inside(word, false, out);
        };
        std::printf("\t%.2f", accuracy(*forms, insideSource));
        std::printf("\n");
    }
    if (argc == 4) {
        const std::pair<const char*, const std::vector<testForm>*> files[] = {
            {"-lower.txt", &lower}, {"-lowerCap.txt", &lowerCapitalised}, {"-capitalised.txt", &capitals}};
        for (const auto& [suffix, forms] : files) {
            const std::string name = std::string(argv[3]) + suffix;
            std::ofstream out(name, std::ios::binary);
            for (const testForm& f : *forms)
                for (const std::string& l : *f.lemmas) out << f.word << '\t' << l << '\n';
            if (!out.flush()) {
                std::fprintf(stderr, "case-accuracy: cannot write %s\n", name.c_str());
                return 2;
            }
        }
    }
    return 0;
}

// Cost of one rule application on real words, the innermost step of training.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "rules/apply.h"
#include "rules/rulePair.h"

namespace {

using brantle::applyRule;
using brantle::fullRulePair;
using brantle::ruleOutput;

// Full forms of a word list (first column); empty when the file is absent.
std::vector<std::string> readWords(const char* name) {
    std::vector<std::string> words;
    std::ifstream in(std::string(BRANTLE_SHARED_DATA) + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        words.push_back(line.substr(0, tab));
    }
    return words;
}

const std::vector<std::string>& words(int list) {
    static const std::vector<std::string> english = readWords("en-sample-2000.txt");
    static const std::vector<std::string> german = readWords("de-sample-2000.txt");
    return list == 0 ? english : german;
}

struct ruleText {
    const char* pattern;
    const char* replacement;
};

const ruleText rules[] = {
    {"^:$", "^:$"},          // identity: matches everything
    {"^:ed$", "^:$"},        // a common suffix rule
    {"^ge:t$", "^:en$"},     // prefix and suffix
    {"^:i:g$", "^:ehe:$"},   // two wildcards
    {"^un:$", "^:$"},        // a prefix rule, mostly failing at the start
};

// One iteration is one call; words cycle through the list.
void applyRuleOnWords(benchmark::State& state) {
    const std::vector<std::string>& list = words(static_cast<int>(state.range(0)));
    if (list.empty()) {
        state.SkipWithError("word list not found");
        return;
    }
    const ruleText& text = rules[state.range(1)];
    const fullRulePair rule(text.pattern, text.replacement);
    ruleOutput out;
    size_t i = 0;
    int64_t matched = 0;
    for (auto _ : state) {
        const std::string& w = list[i];
        matched += applyRule(rule, w.data(), w.size(), out, {});
        benchmark::DoNotOptimize(out.lemma.data());
        if (++i == list.size()) i = 0;
    }
    state.SetLabel(std::string(text.pattern) + " / " + text.replacement);
    state.counters["matched"] = benchmark::Counter(static_cast<double>(matched) / static_cast<double>(state.iterations()));
}

BENCHMARK(applyRuleOnWords)->ArgNames({"list", "rule"})->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}});

// The judgement as the induction's counting makes it: the rule ruled out or
// judged from the sketches where they can tell, applied otherwise. Words are
// sketched beforehand, as counting sketches each word once for all
// candidates. One iteration is one word; the lemma compared is the word's own.
void sketchedJudgementOnWords(benchmark::State& state) {
    const std::vector<std::string>& list = words(static_cast<int>(state.range(0)));
    if (list.empty()) {
        state.SkipWithError("word list not found");
        return;
    }
    const ruleText& text = rules[state.range(1)];
    const fullRulePair rule(text.pattern, text.replacement);
    brantle::ruleSketch sketch;
    brantle::sketchRule(rule, sketch);
    std::vector<brantle::wordSketch> sketches(list.size());
    for (size_t k = 0; k < list.size(); ++k) brantle::sketchWord(list[k].data(), list[k].size(), sketches[k]);
    ruleOutput out;
    size_t i = 0;
    int64_t applied = 0;
    for (auto _ : state) {
        const std::string& w = list[i];
        const brantle::wordSketch& word = sketches[i];
        brantle::judgement j = brantle::judgement::notApplicable;
        if (!brantle::cannotApply(sketch, word, brantle::textMode::utf8) &&
            !brantle::judgeQuickly(sketch, word, w.data(), w.size(), j, brantle::textMode::utf8)) {
            j = applyRule(rule, w.data(), w.size(), out, {}) ? brantle::judgement::wrong : brantle::judgement::notApplicable;
            benchmark::DoNotOptimize(out.lemma.data());
        }
        applied += j != brantle::judgement::notApplicable;
        benchmark::DoNotOptimize(j);
        if (++i == list.size()) i = 0;
    }
    state.SetLabel(std::string(text.pattern) + " / " + text.replacement);
    state.counters["matched"] = benchmark::Counter(static_cast<double>(applied) / static_cast<double>(state.iterations()));
}

BENCHMARK(sketchedJudgementOnWords)->ArgNames({"list", "rule"})->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}});

}  // namespace

BENCHMARK_MAIN();

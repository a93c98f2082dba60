// The lemmatiser's walk, without reading and writing: words per second of
// treeWalker on every full form of a real list, with rules trained in
// process on every 25th pair of the list (full rules for the benchmarks of
// the program: bench/lemmatise.sh).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brantle/training.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/treeWalker.h"

namespace {

using brantle::indexedRules;
using brantle::ruleFile;
using brantle::treeWalker;

struct fixture {
    std::vector<std::string> forms;
    std::unique_ptr<indexedRules> rules;
};

// Empty forms when the list is absent.
fixture load(const char* name) {
    fixture f;
    std::ifstream in(std::string(BRANTLE_SHARED_DATA) + "/" + name);
    std::vector<std::pair<std::string, std::string>> part;
    std::string line;
    for (size_t k = 0; std::getline(in, line); ++k) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        f.forms.push_back(line.substr(0, tab));
        if (k % 25 == 0) part.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    if (part.empty()) return f;
    brantle::trainingOptions options;
    options.cutoff = 0;
    ruleFile file;
    std::string error;
    if (!file.parse(brantle::train(part, options).ruleFiles.at(0), error)) f.forms.clear();
    f.rules = std::make_unique<indexedRules>(std::move(file));
    return f;
}

void lemmatiseList(benchmark::State& state, const char* name) {
    const fixture f = load(name);
    if (f.forms.empty()) {
        state.SkipWithError("no word list");
        return;
    }
    treeWalker walker(*f.rules);
    size_t lemmas = 0;
    for (auto _ : state) {
        for (const std::string& form : f.forms) lemmas += walker.lemmatise(form);
        benchmark::DoNotOptimize(lemmas);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.forms.size()));
}

BENCHMARK_CAPTURE(lemmatiseList, de, "de-hunspell.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lemmatiseList, ru, "ru-hunspell.txt")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#include "run/trainSummary.h"

#include <cstdio>
#include <utility>

#include "brantle/error.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/treeWalker.h"
#include "run/groupedCount.h"

namespace brantle {

namespace {

// An empty whole gives "0.00%" instead of a division by zero; 1 of 3 gives "33.33%".
std::string percent(size_t part, size_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", whole ? 100.0 * double(part) / double(whole) : 0.0);
    return text;
}

}  // namespace

ruleFileFigures measureRuleFile(const std::string& path, std::string_view bytes, textMode mode,
                                const std::vector<wordListEntry>& entries) {
    ruleFile file;
    std::string problem;
    if (!file.parse(bytes, problem)) throw error(errorKind::format, path + ": " + problem + "\n");
    ruleFileFigures figures;
    figures.path = path;
    figures.rules = file.size();
    const indexedRules index(std::move(file));
    treeWalker lemmas(index, mode);
    const evaluationResult result = evaluate(lemmas, entries, false);
    figures.pairs = result.pairs;
    figures.firstRight = result.firstRight;
    figures.right = result.right;
    return figures;
}

size_t countWarnings(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (text.substr(at, end - at).find_first_not_of(" \t\r") != std::string_view::npos) ++count;
        // For a last line without a line feed, end is text.size(), so this steps past the size and
        // ends the loop. "a\n \nb" counts 2, since the middle line holds only a space.
        at = end + 1;
    }
    return count;
}

std::string summaryText(const runFigures& figures) {
    std::string text;
    const size_t pairs = figures.files.empty() ? 0 : figures.files[0].pairs;
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", figures.seconds);
    text += "trained on " + groupedCount(pairs) + (pairs == 1 ? " distinct pair in " : " distinct pairs in ") +
            std::to_string(figures.passes) + (figures.passes == 1 ? " pass, " : " passes, ") + time + "\n";
    for (size_t j = 0; j < figures.files.size(); ++j) {
        const ruleFileFigures& f = figures.files[j];
        text += "cutoff " + std::to_string(j) + ": " + groupedCount(f.rules) + (f.rules == 1 ? " rule" : " rules") +
                " in " + f.path + ", training pairs right: " + percent(f.firstRight, f.pairs) + " top-1, " +
                percent(f.right, f.pairs) + " any\n";
    }
    text += "(top-1: the first lemma the file gives is the pair's; any: the pair's lemma is among those given)\n";
    const std::string count = groupedCount(figures.warnings) + (figures.warnings == 1 ? " warning" : " warnings");
    if (figures.warnings == 0)
        text += "no warnings";
    else if (figures.shown == warningsShown::inFile)
        text += count + "; see " + figures.warningsFile;
    else if (figures.shown == warningsShown::above)
        text += count + " (above)";
    else
        text += count + "; see --reports or --verbose";
    if (figures.notes > 0)
        text += "; " + groupedCount(figures.notes) + (figures.notes == 1 ? " note" : " notes") +
                " on the rule search (harmless; " +
                (figures.warningsFile.empty() ? std::string("kept by --reports") : "in " + figures.warningsFile) +
                ")";
    return text + "\n";
}

}  // namespace brantle

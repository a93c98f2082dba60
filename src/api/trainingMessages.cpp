#include "brantle/training.h"

namespace brantle {

namespace {

// The lines the induction writes when a node's candidates run out or its
// counts are bounded; the tree is complete all the same.
constexpr std::string_view notePrefixes[] = {
    "***** DANGER ",
    "***** destroyed all remaining untested rule candidates",
    "***** FAIRLY BIG THIS TRAINING SET IS!",
};

// What the choice of the competition function writes before anything else.
constexpr std::string_view setUpLine = "setCompetitionFunction(";

// True for a line (without its line feed) that is a note on the rule search.
bool isRuleSearchNote(std::string_view line) {
    for (const std::string_view prefix : notePrefixes)
        if (line.substr(0, prefix.size()) == prefix) return true;
    return false;
}

}  // namespace

trainingMessages sortTrainingMessages(std::string_view output, std::string_view warnings) {
    trainingMessages sorted;
    if (output.substr(0, setUpLine.size()) == setUpLine) {
        const size_t end = output.find('\n');
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
    }
    sorted.output = output;
    for (size_t at = 0; at < warnings.size();) {
        size_t end = warnings.find('\n', at);
        if (end == std::string_view::npos) end = warnings.size();
        const std::string_view line = warnings.substr(at, end - at);
        at = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        std::string& into = isRuleSearchNote(line) ? sorted.notes : sorted.warnings;
        into.append(line);
        into += '\n';
        if (isRuleSearchNote(line)) ++sorted.noteCount;
    }
    return sorted;
}

}  // namespace brantle

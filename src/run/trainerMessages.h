#pragma once
// The trainer's messages sorted for people: the warnings that tell of pairs
// or files the training could not use, apart from the notes on the inner
// workings of the rule search (candidates used up, counts bounded), which
// say nothing about the rules. brantle-train and the Python module show the
// first and count the second; brantle itself prints everything as it is.
#include <cstddef>
#include <string>
#include <string_view>

namespace brantle {

struct trainerMessages {
    std::string output;    // the standard output without the set-up line of the competition function
    std::string warnings;  // the warnings that matter, whole lines, blank lines left out
    std::string notes;     // the notes on the rule search, whole lines
    size_t noteCount = 0;
};

// True for a line (without its line feed) that is a note on the rule search.
bool isRuleSearchNote(std::string_view line);

trainerMessages sortTrainerMessages(std::string_view output, std::string_view warnings);

}  // namespace brantle

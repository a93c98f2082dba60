#pragma once
// Training rule files from a word list, as the brantle program does.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brantle/error.h"
#include "brantle/textMode.h"

namespace brantle {

// What to train; the fields are the brantle program's options.
struct trainingOptions {
    std::string function = "sugar";    // competition function, by name or index (-f); not the parameter search
    int cutoff = 2;                    // rule files for the cutoffs 0 to cutoff, 0 to 9 (-c)
    bool suffixOnly = false;           // suffix-only rules (-s)
    std::optional<std::string> language;  // language code (-e); needed by parms0
    // The former name of language, kept for one release: give one of the
    // two (both is an error).
    std::optional<std::string> extra;
    std::string columns = "123";       // columns of the word list (-n): 1 full form, 2 lemma, others ignored
    bool verbose = false;              // progress and verbose lines into trainingResult::output (-v)
    int threads = 0;                   // threads a pass may use (-j); 0: all hardware threads
    // A best-weights file of the parameter search: its last block's weights
    // are used as parms0 uses built-in ones, instead of function (-u).
    std::string weightsFile;
    // Called now and then while a pass grows its tree: the pass (1 or 2),
    // the nodes made and the pairs placed so far.
    std::function<void(int pass, long nodes, long pairsPlaced)> progress;
    // Called between the training's steps (reading, classifying and writing
    // pairs, growing each tree node, between cutoffs and passes), with
    // threads from several of them at once, so it must be thread-safe (such
    // as reading an atomic flag). An exception it throws, as one from
    // progress, ends the training there and comes out of train, its
    // temporary files removed: a way to stop a training within a fraction
    // of a second.
    std::function<void()> interruptionPoint;
    // The folder for the side files that a run writes (reports, pair files,
    // statistics), which must exist; empty: none are kept (they go to a
    // private temporary folder that is removed when training ends).
    std::string workFolder;
};

// The rules of one training pass.
struct passRules {
    std::vector<std::string> ruleFiles;  // the pass's own rule file of each cutoff, 0 first
    std::vector<int32_t> ruleCounts;     // and its number of rules
};

struct trainingResult {
    // The rule file of each cutoff, 0 first, byte for byte as the program
    // writes it with -o: the trees of both passes combined when the list
    // needed a second pass.
    std::vector<std::string> ruleFiles;
    std::vector<passRules> passes;  // one or two
    textMode mode = textMode::utf8; // how the list's texts were read
    std::string output;             // what the program prints on its standard output
    std::string warnings;           // and on its standard error
};

// Trains on the word list at path. Throws brantle::error with the program's
// message: of kind usage for options that cannot be met (an unknown
// function, a missing weight set), input when the list cannot be read,
// output when rule files cannot be made, internal when the induction fails. Without a work folder nothing is written
// to any file. Safe to call from several threads at once, each call with a
// work folder of its own or none.
trainingResult train(const std::string& wordListPath, const trainingOptions& options);

// Trains on pairs (full form, lemma) held in memory, as on a word list that
// holds them one per line in this order (columns "12"). No text may hold a
// tab, a line feed or a carriage return.
trainingResult train(const std::vector<std::pair<std::string, std::string>>& pairs,
                     const trainingOptions& options);

// Train as train does, on a thread of their own on which the signals from
// outside the process are blocked (a program's handlers run on the calling
// thread), while the calling thread calls keepGoing every interval until the
// training ends. Once keepGoing returns false the training stops at its next
// interruption point, within a fraction of a second, and nothing is
// returned; a failure of the training comes out as one of train's would.
// A thread that cannot be started is an error of kind resource.
std::optional<trainingResult> trainWhile(const std::function<bool()>& keepGoing, const std::string& wordListPath,
                                         const trainingOptions& options,
                                         std::chrono::milliseconds interval = std::chrono::milliseconds(100));
std::optional<trainingResult> trainWhile(const std::function<bool()>& keepGoing,
                                         const std::vector<std::pair<std::string, std::string>>& pairs,
                                         const trainingOptions& options,
                                         std::chrono::milliseconds interval = std::chrono::milliseconds(100));

// A training's messages sorted for people: the warnings that tell of pairs
// or files the training could not use, apart from the notes on the inner
// workings of the rule search (candidates used up, counts bounded), which
// say nothing about the rules. brantle-train and the Python module show the
// first and count the second; brantle itself prints everything as it is.
struct trainingMessages {
    std::string output;    // the standard output without the set-up line of the competition function
    std::string warnings;  // the warnings that matter, whole lines, blank lines left out
    std::string notes;     // the notes on the rule search, whole lines
    size_t noteCount = 0;
};

// Sorts trainingResult::output and trainingResult::warnings.
trainingMessages sortTrainingMessages(std::string_view output, std::string_view warnings);

}  // namespace brantle

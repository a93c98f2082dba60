#pragma once
// The command line of brantle-train: GNU-style long options (with short
// forms for most, long names cut short, short flags bundled), read with the
// programs' option parser.
#include <optional>
#include <string>
#include <vector>

namespace brantle {

// What a brantle-train run is asked to do.
struct trainArguments {
    std::string wordList;
    std::string function = "sugar";
    bool functionGiven = false;
    int cutoff = 2;
    bool suffixOnly = false;
    std::optional<std::string> language;
    std::string columns = "123";
    std::string outputDir = ".";
    std::string name = "rules";
    bool reports = false;
    int threads = 0;  // 0: all hardware threads
    std::string weightsFile;
    bool verbose = false;
    bool quiet = false;
    // Training from CoNLL-U: the files (instead of wordList), whether the
    // UPOS tags are left out, a word list for forms the text never showed,
    // and the fewest distinct pairs that give a tag a tree of its own.
    bool conllu = false;
    std::vector<std::string> conlluFiles;
    bool noUpos = false;
    std::string lexicon;
    int minTagPairs = 10;
};

// What the command line asks for.
struct parsedArguments {
    enum kind { run, help, version, usageError } what = run;
    trainArguments arguments;
    std::string message;  // for usageError: what is wrong, without the program name
};

parsedArguments parseTrainArguments(int argc, const char* const* argv);

// The text of --help.
std::string trainHelpText();

}  // namespace brantle

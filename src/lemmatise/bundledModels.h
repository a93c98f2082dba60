#pragma once
// The models that come with brantle: a folder of rule files, one per
// language, listed in its index.tsv.
//
// A models folder holds CODE.model (a file that ruleSet::load loads), CODE.md
// (the model's card) and index.tsv, one line per model:
//     CODE TAB SOURCE TAB ACCURACY
// for example "de<TAB>UD German GSD (dev) + de-hunspell<TAB>UD test LEMMAS 94.2%".
// Empty lines and lines that begin with # are skipped.
#include <string>
#include <string_view>
#include <vector>

namespace brantle {

struct bundledModel {
    std::string code;
    std::string source;
    std::string accuracy;
    std::string path;  // the folder's CODE.model
};

// Where to look for a models folder.
struct modelSearch {
    // $BRANTLE_MODELS: when not empty, the only folder looked in.
    std::string fromEnvironment;
    // Folders to look in, in order, when fromEnvironment is empty.
    std::vector<std::string> folders;
};

// $BRANTLE_MODELS, empty when unset.
std::string environmentModels();

// The search of a program: $BRANTLE_MODELS, else, for a program of the
// build tree, the source tree's models/, else the models of the install
// prefix relative to the executable (<bindir>/../share/brantle/models).
modelSearch programModelSearch(const std::string& executable);

// The path of the running program (from /proc/self/exe), else argv0.
std::string runningProgram(const char* argv0);

// The source tree's models/ when path (a program or module file) lies in
// this build's tree; empty otherwise.
std::string buildTreeModels(const std::string& path);

struct modelCatalogue {
    std::string folder;  // the folder whose index.tsv was read
    std::vector<bundledModel> models;

    // The model of code; throws brantle::error (status 1) naming the codes
    // there are when there is none.
    const bundledModel& find(std::string_view code) const;
};

// Reads the index of one folder. Throws brantle::error (status 2) naming the
// file, and the line of a malformed entry.
modelCatalogue readModelIndex(const std::string& folder);

// The catalogue of the first folder of the search that holds an index.tsv.
// Throws brantle::error (status 2) naming the folders looked in when none
// does, and as readModelIndex for a malformed index.
modelCatalogue findModels(const modelSearch& search);

// One line per model: code, source and accuracy, separated by tabs.
std::string modelListing(const modelCatalogue& catalogue);

}  // namespace brantle

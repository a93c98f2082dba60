#pragma once
// The models that come with brantle: a folder of rule files, one per
// language (CODE.model, which ruleSet::load loads), with their cards
// (CODE.md) and an index, index.tsv, of one line "CODE TAB SOURCE TAB
// ACCURACY" per model.
#include <string>
#include <string_view>
#include <vector>

namespace brantle {

struct availableModel {
    std::string code;      // "de"
    std::string source;    // what it was trained on
    std::string accuracy;  // as measured on held-out text
    std::string path;      // its CODE.model
};

// The models of the first folder that holds an index: the folder named by
// $BRANTLE_MODELS when that is set (the only one looked in then); else,
// when file (a program or a module) lies in a build tree of brantle, the
// source tree's models/; else the first of folders that has an index.
// Throws brantle::error naming the folders looked in when none has one (kind
// input), and naming the file and line of a malformed index (kind format).
std::vector<availableModel> findBundledModels(const std::string& file, const std::vector<std::string>& folders);

// The model of code, found as findBundledModels finds the models; throws as
// that does, and brantle::error of kind usage naming the codes there are
// when none has this code.
availableModel findBundledModel(const std::string& file, const std::vector<std::string>& folders,
                                std::string_view code);

}  // namespace brantle

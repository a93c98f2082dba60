#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "brantle/textMode.h"
#include "lemmatise/evaluation.h"

namespace brantle {

// A fifth of a word list held out by full form (every reading of a form on
// the same side), for judging a search trial by how well its rules
// lemmatise words they were not trained on.
class heldOutFold {
public:
    // Splits the list's data lines: the training part goes to trainingPath,
    // replacing what it held. Throws brantle::error (status -1) when the list
    // cannot be read or the part cannot be written.
    heldOutFold(const char* listPath, const char* columns, const std::string& trainingPath);

    // Top-1 accuracy (percent) of the compact rules on the held-out pairs;
    // -1 when the rules cannot be read. 0 when nothing is held out.
    double accuracy(std::string_view ruleBytes, textMode mode) const;

    size_t heldOutCount() const { return heldOut_.size(); }

private:
    std::string bytes_;                  // the list, which the entries point into
    std::vector<wordListEntry> heldOut_;
};

}  // namespace brantle

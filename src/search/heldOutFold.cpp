#include "search/heldOutFold.h"

#include <cstdio>
#include <utility>

#include "base/failure.h"
#include "base/printable.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/treeWalker.h"

namespace brantle {

namespace {

// Forms in the buckets below this are held out: 20 of 100.
constexpr unsigned heldOutBuckets = 20;
constexpr std::string_view foldSalt = "search";

}  // namespace

heldOutFold::heldOutFold(const char* listPath, const char* columns, const std::string& trainingPath) {
    std::string failure;
    if (!readWholeFile(listPath, bytes_, failure)) throw error(errorKind::input, printable(failure) + "\n");
    std::vector<wordListEntry> entries;
    readWordListEntries(bytes_, columns ? columns : "", entries);
    std::string training;
    for (const wordListEntry& entry : entries) {
        if (formBucket(entry.form, foldSalt) < heldOutBuckets)
            heldOut_.push_back(entry);
        else
            training.append(entry.line);
    }
    FILE* out = std::fopen(trainingPath.c_str(), "wb");
    const bool written = out && std::fwrite(training.data(), 1, training.size(), out) == training.size();
    if (!out || std::fclose(out) != 0 || !written)
        throw error(errorKind::output, formatted("Cannot write the sample file %s\n", printable(trainingPath).c_str()));
}

double heldOutFold::accuracy(std::string_view ruleBytes, textMode mode) const {
    ruleFile file;
    std::string failure;
    // A negative result keeps unreadable rules apart from rules that get every held-out pair
    // wrong, which score 0.
    if (!file.parse(ruleBytes, failure)) return -1.0;
    const indexedRules index(std::move(file));
    treeWalker walker(index, mode);
    const evaluationResult result = evaluate(walker, heldOut_, false);
    return result.pairs ? 100.0 * static_cast<double>(result.firstRight) / static_cast<double>(result.pairs) : 0.0;
}

}  // namespace brantle

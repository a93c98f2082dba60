#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace brantle {

struct pairListOptions {
    bool upos = false;   // a third column with the UPOS
    bool count = false;  // a last column with the number of times seen
};

// Collects "form TAB lemma" training pairs from the word lines of CoNLL-U
// files: lines whose LEMMA is "_" are left out, ranges, empty nodes,
// comments and blank lines too. Repeated pairs are written once, in the order
// first seen. With upos the UPOS belongs to the pair.
class pairList {
public:
    explicit pairList(pairListOptions options) : options_(options) {}

    // Reads CoNLL-U; name is used in messages. A malformed line, or one
    // longer than longestLine (base/boundedLine.h), throws a brantle::error
    // "NAME:LINE: problem" with exit status 2.
    void read(std::istream& in, const std::string& name);
    // One line per pair: form, lemma[, UPOS][, count], tab-separated.
    void write(std::ostream& out) const;
    size_t size() const { return order_.size(); }

private:
    pairListOptions options_;
    std::unordered_map<std::string, uint64_t> counts_;  // key: the output columns before the count
    std::vector<const std::pair<const std::string, uint64_t>*> order_;  // first seen first
};

}  // namespace brantle

/*
 * Carves record arrays out of blocks whose usual size doubles up to 2^20 records, so most calls
 * only move a pointer.
 */
#include "rules/vertexPointer.h"

#include <algorithm>

namespace brantle {

vertexPointer* linkArena::carve(size_t n) {
    if (n > left_) {
        // A request larger than the next block size gets a block of exactly its size.
        const size_t size = std::max(n, nextBlock_);
        blocks_.push_back(std::make_unique_for_overwrite<vertexPointer[]>(size));
        free_ = blocks_.back().get();
        left_ = size;
        nextBlock_ = std::min<size_t>(nextBlock_ * 2, size_t{1} << 20);
    }
    vertexPointer* records = free_;
    free_ += n;
    left_ -= n;
    return records;
}

void nodeLinks::prepareShares(int n) {
    while (shares_.size() < static_cast<size_t>(n)) shares_.push_back(std::make_unique<linkArena>());
}

}  // namespace brantle

#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace brantle {

// Ties a training pair to a candidate that counted it in RR, RW, WR or WW.
// A pair's records sit side by side in one array; tens of millions of them
// are alive at a time, so a record takes 4 bytes: the candidate's number
// among the candidates of its node, with the two flag bits below it.
struct vertexPointer {
    enum : uint8_t { wasRight = 1, candidateRight = 2 };
    // The largest candidate number a record can hold, plus one.
    static constexpr uint32_t candidateLimit = uint32_t{1} << 30;

    static vertexPointer make(uint32_t candidate, uint8_t flags) {
        return vertexPointer{candidate << 2 | (flags & flagBits)};
    }
    uint32_t candidate() const { return tagged >> 2; }
    uint8_t flags() const { return static_cast<uint8_t>(tagged & flagBits); }

    static constexpr uint32_t flagBits = wasRight | candidateRight;
    uint32_t tagged;
};
static_assert(sizeof(vertexPointer) == 4);

// The records that the counts of one node make, carved as arrays from
// blocks that all go with the arena, when the node is done: then no pair
// of the node's lists is taken any more, and the pairs that stay with it
// only drop their records unread.
class linkArena {
public:
    linkArena() = default;
    linkArena(const linkArena&) = delete;
    linkArena& operator=(const linkArena&) = delete;

    // Room for n records.
    vertexPointer* carve(size_t n);

private:
    std::vector<std::unique_ptr<vertexPointer[]>> blocks_;
    vertexPointer* free_ = nullptr;
    size_t left_ = 0;
    size_t nextBlock_ = 1024;  // records; blocks grow with the node
};

// The arenas of one node: its own, and one for each thread that counts a
// share of its pairs.
class nodeLinks {
public:
    linkArena& own() { return own_; }
    // Arenas for the slots [0, n) of a thread pool; to be called before
    // the threads take them with share.
    void prepareShares(int n);
    linkArena& share(int slot) { return *shares_[static_cast<size_t>(slot)]; }

private:
    linkArena own_;
    std::vector<std::unique_ptr<linkArena>> shares_;
};

// Counts the records of a pass that pairs hold: what some pool handed out
// and no pool took back. A pool is used by one thread at a time; records
// handed out by one pool may be taken back by another, so only the sum over
// the pools of a pass means anything.
class vertexPointerPool {
public:
    void handedOut(size_t n) { live_ += static_cast<int64_t>(n); }
    void takenBack(size_t n) { live_ -= static_cast<int64_t>(n); }
    int32_t live() const { return static_cast<int32_t>(live_); }

private:
    int64_t live_ = 0;
};

}  // namespace brantle

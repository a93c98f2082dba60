#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace brantle {

// Where a link record lives among the records of its pass; noLink ends a
// pair's list.
using linkIndex = uint32_t;
constexpr linkIndex noLink = UINT32_MAX;

// Ties a training pair to a candidate that counted it in RR, RW, WR or WW.
// Tens of millions of them are alive at a time, so a record takes 8 bytes:
// the next record of the pair by its index, and the candidate by its number
// among the candidates of its node, with the two flag bits in the low bits.
struct vertexPointer {
    enum : uint8_t { wasRight = 1, candidateRight = 2 };
    // The largest candidate number a record can hold, plus one.
    static constexpr uint32_t candidateLimit = uint32_t{1} << 30;

    linkIndex next;

    uint32_t candidate() const { return tagged_ >> 2; }
    uint8_t flags() const { return static_cast<uint8_t>(tagged_ & flagBits); }
    void set(uint32_t candidate, uint8_t flags) { tagged_ = candidate << 2 | (flags & flagBits); }

private:
    static constexpr uint32_t flagBits = wasRight | candidateRight;
    uint32_t tagged_;
};
static_assert(sizeof(vertexPointer) == 8);

class linkSpace;

// Hands out and takes back the link records of one training pass. Records
// come and go by the million: they are carved from large blocks and
// recycled through a free list threaded through their next fields. Several
// pools (one per thread) can share the records of a pass: a record taken
// from one may be given back to another, and the blocks go when the last
// pool of the pass goes. Neither call touches a candidate's counts.
class vertexPointerPool {
public:
    vertexPointerPool();  // the first pool of a pass
    explicit vertexPointerPool(const vertexPointerPool& samePass);  // another pool of the pass
    vertexPointerPool& operator=(const vertexPointerPool&) = delete;
    ~vertexPointerPool();

    linkIndex take(uint32_t candidate, linkIndex next, uint8_t flags);
    void give(linkIndex i);  // noLink is ignored

    // A record handed out (by any pool of the pass) and not given back.
    const vertexPointer& operator[](linkIndex i) const;

    // Records handed out and not given back.
    int32_t live() const { return live_; }

    // Hands the records given back so far to other, a pool of the same
    // pass, which takes them before it carves new ones. Neither pool may be
    // in use elsewhere while this runs.
    void handFreeRecordsTo(vertexPointerPool& other);

private:
    std::shared_ptr<linkSpace> space_;
    linkIndex carving_ = noLink;  // next record of this pool's newest block
    linkIndex carvedEnd_ = noLink;
    linkIndex freeList_ = noLink;
    int32_t live_ = 0;
};

}  // namespace brantle

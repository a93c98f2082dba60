#pragma once
#include <cstddef>
#include <cstdint>

namespace brantle {

class vertex;

// Ties a training pair to a candidate that counted it in RR, RW, WR or WW.
// Millions of them are alive at a time, so a record takes 16 bytes: the two
// flag bits ride in the low bits of the vertex's address, which are zero in
// any vertex, as vertices are aligned to at least 8 bytes.
struct vertexPointer {
    enum : uint8_t { wasRight = 1, candidateRight = 2 };
    vertexPointer* next;

    vertex* v() const { return reinterpret_cast<vertex*>(tagged_ & ~flagBits); }
    uint8_t flags() const { return static_cast<uint8_t>(tagged_ & flagBits); }
    void set(vertex* v, uint8_t flags) {
        tagged_ = reinterpret_cast<uintptr_t>(v) | (flags & flagBits);
    }

private:
    static constexpr uintptr_t flagBits = wasRight | candidateRight;
    uintptr_t tagged_;
};
static_assert(sizeof(vertexPointer) == 16);

// The records of one training pass. Candidates link to every pair they count,
// so records come and go by the million: they are carved from large blocks
// and recycled through a free list threaded through their next fields, and
// all blocks go with the pool. Neither call touches the vertex's counts.
class vertexPointerPool {
public:
    vertexPointerPool() = default;
    vertexPointerPool(const vertexPointerPool&) = delete;
    vertexPointerPool& operator=(const vertexPointerPool&) = delete;
    ~vertexPointerPool();

    vertexPointer* take(vertex* v, vertexPointer* next, uint8_t flags);
    void give(vertexPointer* p);  // null is ignored

    // Records handed out and not given back.
    int32_t live() const { return live_; }

    // Hands the records given back so far to other, which takes them before
    // it carves new ones; the blocks stay with this pool, so it must live as
    // long as other hands them out. Neither pool may be in use elsewhere
    // while this runs.
    void handFreeRecordsTo(vertexPointerPool& other);

private:
    static constexpr size_t recordsPerBlock = 8192;
    struct block;
    block* newest_ = nullptr;
    size_t carved_ = recordsPerBlock;  // records of the newest block handed out at least once
    vertexPointer* freeList_ = nullptr;
    int32_t live_ = 0;
};

}  // namespace brantle

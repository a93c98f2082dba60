#include "rules/vertexPointer.h"

#include <algorithm>
#include <atomic>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BRANTLE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BRANTLE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BRANTLE_POISON(p, n) ((void)(p), (void)(n))
#define BRANTLE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace brantle {

// The records of one pass: blocks of a fixed size, found by the high bits
// of an index. A pool claims a whole block at a time; the table of blocks
// never moves, so pools on other threads read it while a block is added.
class linkSpace {
public:
    static constexpr unsigned blockBits = 16;
    static constexpr linkIndex recordsPerBlock = linkIndex{1} << blockBits;
    static constexpr size_t blockLimit = size_t{1} << (32 - blockBits);

    linkSpace() : blocks_(new vertexPointer*[blockLimit]()) {}
    linkSpace(const linkSpace&) = delete;
    linkSpace& operator=(const linkSpace&) = delete;
    ~linkSpace() {
        const size_t used = std::min(claimed_.load(), blockLimit);
        for (size_t b = 0; b < used; ++b) {
            BRANTLE_UNPOISON(blocks_[b], recordsPerBlock * sizeof(vertexPointer));
            delete[] blocks_[b];
        }
    }

    // A new block, poisoned; returns the index of its first record.
    linkIndex claimBlock() {
        const size_t b = claimed_.fetch_add(1);
        // The last record of the last block would be noLink: that block is never handed out.
        if (b + 1 >= blockLimit) throw std::bad_alloc();
        vertexPointer* records = new vertexPointer[recordsPerBlock];
        BRANTLE_POISON(records, recordsPerBlock * sizeof(vertexPointer));
        blocks_[b] = records;
        return static_cast<linkIndex>(b << blockBits);
    }

    vertexPointer& at(linkIndex i) const { return blocks_[i >> blockBits][i & (recordsPerBlock - 1)]; }

private:
    std::unique_ptr<vertexPointer*[]> blocks_;
    std::atomic<size_t> claimed_{0};
};

vertexPointerPool::vertexPointerPool() : space_(std::make_shared<linkSpace>()) {}

vertexPointerPool::vertexPointerPool(const vertexPointerPool& samePass) : space_(samePass.space_) {}

vertexPointerPool::~vertexPointerPool() = default;

linkIndex vertexPointerPool::take(uint32_t candidate, linkIndex next, uint8_t flags) {
    linkIndex i = freeList_;
    if (i != noLink) {
        vertexPointer& p = space_->at(i);
        BRANTLE_UNPOISON(&p, sizeof p);
        freeList_ = p.next;
    } else {
        if (carving_ == carvedEnd_) {
            carving_ = space_->claimBlock();
            carvedEnd_ = carving_ + linkSpace::recordsPerBlock;
        }
        i = carving_++;
        BRANTLE_UNPOISON(&space_->at(i), sizeof(vertexPointer));
    }
    vertexPointer& p = space_->at(i);
    p.set(candidate, flags);
    p.next = next;
    ++live_;
    return i;
}

const vertexPointer& vertexPointerPool::operator[](linkIndex i) const { return space_->at(i); }

void vertexPointerPool::handFreeRecordsTo(vertexPointerPool& other) {
    if (freeList_ == noLink) return;
    if (other.freeList_ != noLink) {
        // Rare: other has records of its own; they go behind these.
        linkIndex last = freeList_;
        for (;;) {
            vertexPointer& p = space_->at(last);
            BRANTLE_UNPOISON(&p, sizeof p);
            if (p.next == noLink) {
                p.next = other.freeList_;
                BRANTLE_POISON(&p, sizeof p);
                break;
            }
            const linkIndex next = p.next;
            BRANTLE_POISON(&p, sizeof p);
            last = next;
        }
    }
    other.freeList_ = freeList_;
    freeList_ = noLink;
}

void vertexPointerPool::give(linkIndex i) {
    if (i == noLink) return;
    vertexPointer& p = space_->at(i);
    p.set(0, 0);
    p.next = freeList_;
    freeList_ = i;
    BRANTLE_POISON(&p, sizeof p);
    --live_;
}

}  // namespace brantle

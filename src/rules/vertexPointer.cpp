#include "rules/vertexPointer.h"

#include <cstddef>
#include <new>

#include "base/counters.h"
#include "rules/rulePair.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BRANTLE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BRANTLE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BRANTLE_POISON(p, n) ((void)(p), (void)(n))
#define BRANTLE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace brantle {

static_assert(alignof(vertex) > 3, "the flags of a vertexPointer need the two low bits of a vertex's address");

namespace {

// Candidates link to every pair they count, so nodes come and go by the
// million. They are carved from large blocks and recycled through a free
// list threaded through their next fields, instead of one heap object each.
constexpr size_t recordsPerBlock = 8192;

struct block {
    block* older;
    vertexPointer records[recordsPerBlock];
};

// Plain data, constant-initialised and never destroyed, so that nodes can
// still be freed by objects that are destroyed late at program end.
struct poolState {
    block* newest;
    size_t carved;  // records of the newest block handed out at least once
    vertexPointer* freeList;
    size_t live;
};

constinit poolState pool{nullptr, recordsPerBlock, nullptr, 0};

void releaseBlocks() {
    while (pool.newest) {
        block* b = pool.newest;
        pool.newest = b->older;
        BRANTLE_UNPOISON(b, sizeof(block));
        delete b;
    }
    pool.carved = recordsPerBlock;
    pool.freeList = nullptr;
}

// Frees the blocks at program end when no node is left. Nodes that are still
// in use then (an exit in the middle of a pass) keep their blocks, which the
// pool still reaches.
struct poolReaper {
    ~poolReaper() {
        if (pool.live == 0) releaseBlocks();
    }
};
poolReaper reaper;

vertexPointer* takeRecord() {
    if (vertexPointer* p = pool.freeList) {
        BRANTLE_UNPOISON(p, sizeof(vertexPointer));
        pool.freeList = p->next;
        return p;
    }
    if (pool.carved == recordsPerBlock) {
        block* b = new block;
        b->older = pool.newest;
        pool.newest = b;
        pool.carved = 0;
        BRANTLE_POISON(b->records, sizeof(b->records));
    }
    vertexPointer* p = &pool.newest->records[pool.carved++];
    BRANTLE_UNPOISON(p, sizeof(vertexPointer));
    return p;
}

}  // namespace

vertexPointer* newVertexPointer(vertex* v, vertexPointer* next, uint8_t flags) {
    vertexPointer* p = takeRecord();
    p->set(v, flags);
    p->next = next;
    ++pool.live;
    ++VertexPointerCount;
    return p;
}

void deleteVertexPointer(vertexPointer* p) {
    if (!p) return;
    p->set(nullptr, 0);
    p->next = pool.freeList;
    pool.freeList = p;
    BRANTLE_POISON(p, sizeof(vertexPointer));
    --pool.live;
    --VertexPointerCount;
}

}  // namespace brantle

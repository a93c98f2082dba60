#include "rules/vertexPointer.h"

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

struct vertexPointerPool::block {
    block* older;
    vertexPointer records[recordsPerBlock];
};

vertexPointerPool::~vertexPointerPool() {
    while (newest_) {
        block* b = newest_;
        newest_ = b->older;
        BRANTLE_UNPOISON(b, sizeof(block));
        delete b;
    }
}

vertexPointer* vertexPointerPool::take(vertex* v, vertexPointer* next, uint8_t flags) {
    vertexPointer* p = freeList_;
    if (p) {
        BRANTLE_UNPOISON(p, sizeof(vertexPointer));
        freeList_ = p->next;
    } else {
        if (carved_ == recordsPerBlock) {
            block* b = new block;
            b->older = newest_;
            newest_ = b;
            carved_ = 0;
            BRANTLE_POISON(b->records, sizeof(b->records));
        }
        p = &newest_->records[carved_++];
        BRANTLE_UNPOISON(p, sizeof(vertexPointer));
    }
    p->set(v, flags);
    p->next = next;
    ++live_;
    return p;
}

void vertexPointerPool::handFreeRecordsTo(vertexPointerPool& other) {
    if (!freeList_) return;
    vertexPointer* last = freeList_;
    if (other.freeList_) {
        // Rare: other has records of its own; they go behind these.
        for (;;) {
            BRANTLE_UNPOISON(last, sizeof(vertexPointer));
            vertexPointer* next = last->next;
            if (!next) break;
            BRANTLE_POISON(last, sizeof(vertexPointer));
            last = next;
        }
        last->next = other.freeList_;
        BRANTLE_POISON(last, sizeof(vertexPointer));
    }
    other.freeList_ = freeList_;
    freeList_ = nullptr;
}

void vertexPointerPool::give(vertexPointer* p) {
    if (!p) return;
    p->set(nullptr, 0);
    p->next = freeList_;
    freeList_ = p;
    BRANTLE_POISON(p, sizeof(vertexPointer));
    --live_;
}

}  // namespace brantle

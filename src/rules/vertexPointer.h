#pragma once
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

// Node allocation from a pool of small records. newVertexPointer raises
// VertexPointerCount by one, deleteVertexPointer lowers it by one (null is
// ignored). Neither touches the vertex's counts.
vertexPointer* newVertexPointer(vertex* v, vertexPointer* next, uint8_t flags);
void deleteVertexPointer(vertexPointer* p);

}  // namespace brantle

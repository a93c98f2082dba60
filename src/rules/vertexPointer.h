#pragma once
#include <cstdint>

namespace brantle {

class vertex;

// Ties a training pair to a candidate that counted it in RR, RW, WR or WW.
struct vertexPointer {
    enum : uint8_t { wasRight = 1, candidateRight = 2 };
    vertex* v;
    vertexPointer* next;
    uint8_t flags;
};

// Node allocation from a pool of small records. newVertexPointer raises
// VertexPointerCount by one, deleteVertexPointer lowers it by one (null is
// ignored). Neither touches the vertex's counts.
vertexPointer* newVertexPointer(vertex* v, vertexPointer* next, uint8_t flags);
void deleteVertexPointer(vertexPointer* p);

}  // namespace brantle

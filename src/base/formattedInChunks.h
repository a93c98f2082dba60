#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>

namespace brantle {

class threadPool;

// Writes to out what format(begin, end, stream) writes for the items
// [0, count), in order. Without threads (null) format writes straight to
// out; with them, chunks of items are formatted side by side into memory
// and written to out one after the other, so the bytes are the same. format
// must then only read what it shares with the other chunks.
void writeFormattedInChunks(FILE* out, size_t count, threadPool* threads,
                            const std::function<void(size_t begin, size_t end, FILE* stream)>& format);

}  // namespace brantle

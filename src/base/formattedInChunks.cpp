/*
 * Formats chunks of items into a string each, then writes the strings in item order on the calling
 * thread.
 */
#include "base/formattedInChunks.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/memoryStream.h"
#include "base/threadPool.h"

namespace brantle {

void writeFormattedInChunks(FILE* out, size_t count, threadPool* threads,
                            const std::function<void(size_t begin, size_t end, FILE* stream)>& format) {
    if (out == nullptr) return;
    if (threads == nullptr || threads->threads() < 2 || count < 2) {
        format(0, count, out);
        return;
    }
    // A few chunks a thread, so that a slow chunk does not hold up the rest.
    const size_t chunk = std::max<size_t>(1, count / (4 * static_cast<size_t>(threads->threads())));
    // The division rounds up: 100 items on 4 threads give chunks of 6 and 17 texts, the last for 4
    // items.
    std::vector<std::string> texts((count + chunk - 1) / chunk);
    threads->parallelFor(count, chunk, [&](size_t begin, size_t end, int) {
        memoryStream text;
        format(begin, end, text.get());
        // Each chunk fills an element of its own, so no lock is needed.
        texts[begin / chunk] = text.text();
    });
    for (const std::string& text : texts) std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace brantle

#include "base/formattedInChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>

#include "base/memoryStream.h"
#include "base/threadPool.h"

namespace brantle {
namespace {

// Item i becomes a line of i copies of a letter; what comes out must not
// depend on the threads or on where the chunks are cut.
std::string formatted(size_t count, threadPool* threads) {
    memoryStream out;
    writeFormattedInChunks(out.get(), count, threads, [](size_t begin, size_t end, FILE* stream) {
        for (size_t i = begin; i < end; ++i) {
            std::fputs(std::string(i % 7, static_cast<char>('a' + i % 26)).c_str(), stream);
            std::fputc('\n', stream);
        }
    });
    return out.text();
}

// ctest label: threads
TEST(FormattedInChunks, ThreadsWriteTheBytesOfOneThreadInOrder) {
    threadPool threads(4);
    for (size_t count : {0u, 1u, 2u, 15u, 16u, 17u, 5000u}) {
        const std::string alone = formatted(count, nullptr);
        EXPECT_EQ(formatted(count, &threads), alone) << count;
        EXPECT_EQ(static_cast<size_t>(std::count(alone.begin(), alone.end(), '\n')), count);
    }
}

// ctest label: threads
TEST(FormattedInChunks, NoStreamWritesNothingAndAFailingChunkStopsTheWrite) {
    threadPool threads(3);
    bool called = false;
    writeFormattedInChunks(nullptr, 10, &threads, [&](size_t, size_t, FILE*) { called = true; });
    EXPECT_FALSE(called);
    memoryStream out;
    EXPECT_THROW(writeFormattedInChunks(out.get(), 100, &threads,
                                        [](size_t begin, size_t, FILE* stream) {
                                            if (begin > 50) throw std::bad_alloc();
                                            std::fputs("x", stream);
                                        }),
                 std::bad_alloc);
    EXPECT_EQ(out.text(), "");  // nothing of a half-made text reaches the stream
}

}  // namespace
}  // namespace brantle

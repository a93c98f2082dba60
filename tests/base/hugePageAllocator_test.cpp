#include <gtest/gtest.h>

#include <cstdint>

#include "base/hugePageAllocator.h"

namespace brantle {
namespace {

// An array that grows from operator new's memory into mappings of its own,
// and from one mapping into a larger one, keeps every element; the mapped
// storage starts on a 2 MiB boundary and is released when the array is.
TEST(lemmatiseHugePageAllocator, GrowingArraysKeepTheirElements) {
    for (int round = 0; round < 2; ++round) {
        hugePageVector<uint32_t> values;
        for (uint32_t k = 0; k < (3u << 20); ++k) {
            values.push_back(k * 2654435761u);
        }
        EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % (uintptr_t{2} << 20), 0u);
        for (uint32_t k = 0; k < values.size(); ++k) ASSERT_EQ(values[k], k * 2654435761u) << k;
        hugePageVector<uint32_t> copy = values;
        values.clear();
        values.shrink_to_fit();
        ASSERT_EQ(copy.size(), 3u << 20);
        EXPECT_EQ(copy.back(), ((3u << 20) - 1) * 2654435761u);
    }
}

}  // namespace
}  // namespace brantle

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "rules/vertexPointer.h"

namespace brantle {
namespace {

TEST(VertexPointer, HoldsTheLargestCandidateNumberWithEveryFlag) {
    const uint32_t largest = vertexPointer::candidateLimit - 1;
    for (uint32_t candidate : {0u, 1u, 12345u, largest})
        for (uint8_t flags = 0; flags < 4; ++flags) {
            const vertexPointer p = vertexPointer::make(candidate, flags);
            EXPECT_EQ(p.candidate(), candidate);
            EXPECT_EQ(p.flags(), flags);
        }
    EXPECT_EQ(sizeof(vertexPointer), 4u);
}

// Arrays carved from an arena never overlap and keep what was written into
// them, across many blocks and with requests larger than a block.
TEST(VertexPointer, ArenaArraysStayApartAndIntact) {
    linkArena arena;
    struct carved {
        vertexPointer* at;
        size_t n;
    };
    std::vector<carved> arrays;
    std::vector<size_t> sizes;
    for (int round = 0; round < 40; ++round) sizes.insert(sizes.end(), {1, 3, 1000, 1, 70000, 5, 2});
    sizes.push_back(3000000);  // more than the largest block
    sizes.push_back(1);
    for (size_t n : sizes) {
        vertexPointer* at = arena.carve(n);
        for (size_t k = 0; k < n; ++k)
            at[k] = vertexPointer::make(static_cast<uint32_t>(arrays.size()), static_cast<uint8_t>(k % 4));
        arrays.push_back({at, n});
    }
    std::set<const vertexPointer*> starts;
    for (size_t a = 0; a < arrays.size(); ++a) {
        starts.insert(arrays[a].at);
        for (size_t k = 0; k < arrays[a].n; ++k) {
            ASSERT_EQ(arrays[a].at[k].candidate(), a);
            ASSERT_EQ(arrays[a].at[k].flags(), k % 4);
        }
    }
    EXPECT_EQ(starts.size(), arrays.size());
}

TEST(VertexPointer, NodeLinksGiveEachSlotItsOwnArena) {
    nodeLinks links;
    links.prepareShares(3);
    links.prepareShares(2);  // never fewer than prepared
    std::set<linkArena*> arenas{&links.own(), &links.share(0), &links.share(1), &links.share(2)};
    EXPECT_EQ(arenas.size(), 4u);
}

TEST(VertexPointer, PoolCountsWhatIsHandedOutAndNotTakenBack) {
    vertexPointerPool a, b;
    a.handedOut(70000);
    b.takenBack(69999);  // records may come back through another pool of the pass
    EXPECT_EQ(a.live() + b.live(), 1);
    a.takenBack(1);
    EXPECT_EQ(a.live() + b.live(), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// Records go with their arena, so a pair that still reads them is caught.
TEST(VertexPointerDeathTest, ReadingARecordOfAGoneArenaIsCaught) {
    EXPECT_DEATH(
        {
            vertexPointer* p = nullptr;
            {
                linkArena arena;
                p = arena.carve(2);
                p[1] = vertexPointer::make(7, 1);
            }
            volatile uint8_t flags = p[1].flags();
            (void)flags;
        },
        "heap-use-after-free");
}
#endif

}  // namespace
}  // namespace brantle

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "rules/vertexPointer.h"

namespace brantle {
namespace {

TEST(VertexPointer, CountedAndRecycled) {
    // More records than one block holds, all distinct while alive.
    vertexPointerPool pool;
    std::vector<linkIndex> records;
    std::set<linkIndex> distinct;
    linkIndex head = noLink;
    for (uint32_t i = 0; i < 70000; ++i) {
        head = pool.take(i, head, static_cast<uint8_t>(i % 4));
        records.push_back(head);
        distinct.insert(head);
    }
    EXPECT_EQ(pool.live(), 70000);
    EXPECT_EQ(distinct.size(), 70000u);
    EXPECT_EQ(distinct.count(noLink), 0u);
    EXPECT_EQ(pool[records[5]].next, records[4]);
    EXPECT_EQ(pool[records[5]].flags(), 1);
    EXPECT_EQ(pool[records[69999]].candidate(), 69999u);

    const linkIndex sixth = records[6];
    for (size_t i = 0; i < records.size(); i += 2) pool.give(records[i]);
    EXPECT_EQ(pool.live(), 35000);
    // Freed records come back before new ones are carved; the live ones keep their contents.
    std::set<linkIndex> freed;
    for (size_t i = 0; i < records.size(); i += 2) freed.insert(records[i]);
    for (size_t i = 0; i < records.size(); i += 2) {
        const linkIndex p = pool.take(7, noLink, 3);
        EXPECT_EQ(freed.count(p), 1u);
        records[i] = p;
    }
    EXPECT_EQ(pool[records[7]].next, sixth);
    EXPECT_EQ(pool[records[7]].candidate(), 7u);
    EXPECT_EQ(pool[records[7]].flags(), 3);
    for (linkIndex p : records) pool.give(p);
    EXPECT_EQ(pool.live(), 0);
    pool.give(noLink);
    EXPECT_EQ(pool.live(), 0);
}

TEST(VertexPointer, HoldsTheLargestCandidateNumberWithEveryFlag) {
    vertexPointerPool pool;
    const uint32_t largest = vertexPointer::candidateLimit - 1;
    for (uint8_t flags = 0; flags < 4; ++flags) {
        const linkIndex p = pool.take(largest - flags, noLink, flags);
        EXPECT_EQ(pool[p].candidate(), largest - flags);
        EXPECT_EQ(pool[p].flags(), flags);
    }
    EXPECT_EQ(sizeof(vertexPointer), 8u);
}

// Pools of one pass share its records: one pool's records are read and
// given back through another, also after the first pool has gone, and the
// records a pool hands on are taken before new ones.
TEST(VertexPointer, PoolsOfAPassShareTheirRecords) {
    vertexPointerPool pass;
    linkIndex kept = noLink;
    std::vector<linkIndex> given;
    {
        auto other = std::make_unique<vertexPointerPool>(pass);
        std::thread worker([&] {
            for (uint32_t i = 0; i < 100000; ++i) kept = other->take(i, kept, 1);
        });
        worker.join();
        for (int i = 0; i < 3; ++i) given.push_back(other->take(5, noLink, 0));
        for (linkIndex p : given) other->give(p);
        other->handFreeRecordsTo(pass);
        EXPECT_EQ(other->live(), 100000);
    }
    std::set<linkIndex> reused;
    for (int i = 0; i < 3; ++i) reused.insert(pass.take(9, noLink, 2));
    EXPECT_EQ(reused, std::set<linkIndex>(given.begin(), given.end()));
    uint32_t expected = 99999;
    for (linkIndex p = kept; p != noLink; --expected) {
        EXPECT_EQ(pass[p].candidate(), expected);
        const linkIndex next = pass[p].next;
        pass.give(p);
        p = next;
    }
    EXPECT_EQ(expected, UINT32_MAX);
    EXPECT_EQ(pass.live(), 3 - 100000);
}

#if defined(__SANITIZE_ADDRESS__)
// Freed records are poisoned, so a list that still reaches one is caught.
TEST(VertexPointerDeathTest, ReadingADeletedRecordIsCaught) {
    EXPECT_DEATH(
        {
            vertexPointerPool pool;
            const linkIndex p = pool.take(1, noLink, 1);
            pool.give(p);
            volatile uint8_t flags = pool[p].flags();
            (void)flags;
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace brantle

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "rules/rulePair.h"
#include "rules/vertexPointer.h"

namespace brantle {
namespace {

TEST(VertexPointer, CountedAndRecycled) {
    // More nodes than one block holds, all distinct while alive.
    vertexPointerPool pool;
    std::vector<vertexPointer*> nodes;
    std::set<vertexPointer*> distinct;
    vertexPointer* head = nullptr;
    for (int i = 0; i < 20000; ++i) {
        head = pool.take(nullptr, head, static_cast<uint8_t>(i % 4));
        nodes.push_back(head);
        distinct.insert(head);
    }
    EXPECT_EQ(pool.live(), 20000);
    EXPECT_EQ(distinct.size(), 20000u);
    EXPECT_EQ(nodes[5]->next, nodes[4]);
    EXPECT_EQ(nodes[5]->flags(), 1);

    vertexPointer* const sixth = nodes[6];
    for (int i = 0; i < 20000; i += 2) pool.give(nodes[i]);
    EXPECT_EQ(pool.live(), 10000);
    // Freed records come back before new ones are carved; the live ones keep their contents.
    std::set<vertexPointer*> freed;
    for (int i = 0; i < 20000; i += 2) freed.insert(nodes[i]);
    for (int i = 0; i < 10000; ++i) {
        vertexPointer* p = pool.take(nullptr, nullptr, 3);
        EXPECT_EQ(freed.count(p), 1u);
        nodes[static_cast<size_t>(2 * i)] = p;
    }
    EXPECT_EQ(nodes[7]->next, sixth);
    EXPECT_EQ(nodes[7]->flags(), 3);
    for (vertexPointer* p : nodes) pool.give(p);
    EXPECT_EQ(pool.live(), 0);
    pool.give(nullptr);
    EXPECT_EQ(pool.live(), 0);
}

// Records still handed out when the pool goes are freed with it.
TEST(VertexPointer, ThePoolFreesWhatIsLeft) {
    vertexPointerPool pool;
    for (int i = 0; i < 9000; ++i) pool.take(nullptr, nullptr, 0);
    EXPECT_EQ(pool.live(), 9000);
}

TEST(VertexPointer, HoldsVertexAndFlagsInSixteenBytes) {
    const fullRulePair identity;
    vertex a(identity, nullptr), b(identity, nullptr);
    vertexPointerPool pool;
    vertexPointer* head = nullptr;
    for (uint8_t flags = 0; flags < 4; ++flags) {
        head = pool.take(flags % 2 ? &a : &b, head, flags);
        EXPECT_EQ(head->v(), flags % 2 ? &a : &b);
        EXPECT_EQ(head->flags(), flags);
    }
    // The neighbours in the pool are untouched by writing a record.
    EXPECT_EQ(head->next->v(), &b);
    EXPECT_EQ(head->next->flags(), 2);
    EXPECT_EQ(reinterpret_cast<char*>(head->next) - reinterpret_cast<char*>(head), -16);
    while (head) {
        vertexPointer* next = head->next;
        pool.give(head);
        head = next;
    }
    EXPECT_EQ(pool.live(), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// Freed records are poisoned, so a list that still reaches one is caught.
TEST(VertexPointerDeathTest, ReadingADeletedRecordIsCaught) {
    EXPECT_DEATH(
        {
            vertexPointerPool pool;
            vertexPointer* p = pool.take(nullptr, nullptr, 1);
            pool.give(p);
            volatile uint8_t flags = p->flags();
            (void)flags;
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace brantle

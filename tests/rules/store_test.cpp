#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/counters.h"
#include "rules/rulePair.h"
#include "rules/store.h"

namespace brantle {
namespace {

// The candidates of a store in its iteration order, as "pattern/replacement".
std::vector<std::string> contents(const candidateStore& store) {
    std::vector<std::string> all;
    for (int32_t i = 0; i < store.size(); ++i)
        for (const candidateRule* v = store.bucketHead(i); v; v = v->next.get())
            all.push_back(std::string(v->pattern()) + "/" + v->replacement());
    return all;
}

// A rule with a given pattern and the replacement "r", stored as is.
class textRule : public rulePair {
public:
    explicit textRule(const char* p) : p_(p) {}
    const char* pattern() const override { return p_; }
    const char* replacement() const override { return "r"; }

private:
    const char* p_;
};

candidateRule* get(candidateStore& store, const char* pattern, const char* replacement, bool& isNew) {
    fullRulePair rule(pattern, replacement);
    return store.candidateFor(rule, isNew);
}

// The key decides the chains, and with them the order of the candidates and
// every tie: it must not lose bytes nor depend on how char is signed.
TEST(HashKey, EveryByteCountsAndHighBytesCountTheSameOnEveryPlatform) {
    const std::string tail(40, 'a');
    const struct {
        std::string a, b;
    } differ[] = {
        {"ab", "ba"},                          // order
        {"x" + tail, "y" + tail},              // a first byte more than 32 bytes back
        {"\xE9" + tail, "\x69" + tail},        // the high bit of a byte far back
        {"^:ed$", "^:ed:$"},
    };
    for (const auto& d : differ) EXPECT_NE(hashKey(d.a.c_str()), hashKey(d.b.c_str())) << d.a << " " << d.b;
    // A byte above 0x7F counts as a negative number, whatever plain char is.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char text[2] = {static_cast<char>(b), '\0'};
        EXPECT_EQ(hashKey(text) >> 8, 0xFFFFFFu) << b;
    }
}

TEST(NextPrime, WheelTrialDivision) {
    const uint32_t cases[][2] = {{0, 2},       {1, 2},       {2, 2},       {3, 3},       {4, 5},
                                 {6, 7},       {10, 11},     {25, 29},     {49, 53},     {121, 127},
                                 {169, 173},   {289, 293},   {1000, 1009}, {1700, 1709}, {2878, 2879},
                                 {7919, 7919}, {1018081, 1018091}, {2147483647, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(nextPrime(c[0]), c[1]) << c[0];
}

TEST(Store, SizesAreNextPrimes) {
    candidateStore node(1000);
    candidateStore pass(10);
    EXPECT_EQ(node.size(), 1009);
    EXPECT_EQ(pass.size(), 11);
    EXPECT_EQ(HashCount, 2);
}

TEST(Store, SameRuleTwiceGivesOneVertex) {
    candidateStore store(1000);
    bool isNew = false;
    candidateRule* first = get(store, "ed$", "$", isNew);
    EXPECT_TRUE(isNew);
    EXPECT_STREQ(first->pattern(), "^:ed$");
    EXPECT_STREQ(first->replacement(), "^:$");
    EXPECT_EQ(first->owner, &store);
    EXPECT_EQ(first->refCount, 0);
    candidateRule* second = get(store, "^:ed$", "^:$", isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(second, first);
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(VertexCount, 1);
    EXPECT_EQ(RulePairCount, 1);  // the temporary rules are gone
}

TEST(Store, SamePatternOtherReplacementSharesTheChain) {
    candidateStore store(1000);
    bool isNew = false;
    candidateRule* a = get(store, "^:ed$", "^:$", isNew);
    candidateRule* b = get(store, "^:ed$", "^:e$", isNew);
    EXPECT_TRUE(isNew);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->bucket, b->bucket);
    EXPECT_EQ(store.bucketHead(static_cast<int32_t>(b->bucket)), b);  // the newest is at the head
    EXPECT_EQ(b->next.get(), a);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(get(store, "^:ed$", "^:$", isNew), a);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(store.count(), 2);
}

TEST(Store, GrowsAtTheFirstLookupAboveFullLoad) {
    candidateStore store(1000);
    bool isNew = false;
    auto rule = [](int i) { return "^:" + std::to_string(i) + "$"; };
    for (int i = 0; i < 1020; ++i) {
        get(store, rule(i).c_str(), "^:$", isNew);
        ASSERT_TRUE(isNew);
        ASSERT_EQ(store.size(), 1009) << i;
    }
    // 1020 held: the next lookup grows the store first, also when it finds.
    candidateRule* v = get(store, rule(7).c_str(), "^:$", isNew);
    EXPECT_FALSE(isNew);
    EXPECT_STREQ(v->pattern(), "^:7$");
    EXPECT_EQ(store.size(), 1709);
    EXPECT_EQ(store.count(), 1020);

    for (int i = 1020; i < 1727; ++i) {
        get(store, rule(i).c_str(), "^:$", isNew);
        ASSERT_EQ(store.size(), 1709) << i;
    }
    get(store, rule(5000).c_str(), "^:$", isNew);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(store.size(), 2879);
    EXPECT_EQ(store.count(), 1728);
    EXPECT_EQ(contents(store).size(), 1728u);

    // Every candidate sits in the bucket of its pattern and knows it.
    for (int32_t i = 0; i < store.size(); ++i)
        for (candidateRule* w = store.bucketHead(i); w; w = w->next.get()) {
            ASSERT_EQ(hashKey(w->pattern()) % 2879u, static_cast<uint32_t>(i));
            ASSERT_EQ(w->bucket, static_cast<uint32_t>(i));
        }
    // Unlinking finds the candidate in its new bucket.
    v->refCount = 1;
    releaseCandidate(v);
    EXPECT_EQ(store.count(), 1727);
    get(store, rule(7).c_str(), "^:$", isNew);
    EXPECT_TRUE(isNew);
}

TEST(Store, RehashRelinksFromTheLastBucketDownAndPushesAtTheHead) {
    // One-letter patterns have the letter as key. Two buckets: h (104) in
    // bucket 0, a (97) and o (111) in bucket 1. After growing to seven
    // buckets all three share bucket 6.
    candidateStore store(2);
    ASSERT_EQ(store.size(), 2);
    bool isNew = false;
    for (const char* p : {"h", "a", "o"}) store.candidateFor(textRule(p), isNew);
    EXPECT_EQ(contents(store), (std::vector<std::string>{"h/r", "o/r", "a/r"}));
    store.candidateFor(textRule("a"), isNew);
    EXPECT_FALSE(isNew);
    ASSERT_EQ(store.size(), 7);
    EXPECT_EQ(contents(store), (std::vector<std::string>{"h/r", "a/r", "o/r"}));
}

TEST(Store, ReleaseUnlinksAtTheLastReference) {
    candidateStore store(11);
    bool isNew = false;
    candidateRule* a = get(store, "^:ed$", "^:$", isNew);
    candidateRule* b = get(store, "^:ed$", "^:e$", isNew);
    candidateRule* c = get(store, "^:ed$", "^:er$", isNew);
    a->refCount = b->refCount = c->refCount = 1;
    ++b->refCount;
    releaseCandidate(b);
    EXPECT_EQ(VertexCount, 3);
    releaseCandidate(b);  // from the middle of the chain
    EXPECT_EQ(VertexCount, 2);
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(contents(store), (std::vector<std::string>{"^:ed$/^:er$", "^:ed$/^:$"}));
    releaseCandidate(c);  // the head
    EXPECT_EQ(contents(store), (std::vector<std::string>{"^:ed$/^:$"}));
    releaseCandidate(a);
    EXPECT_TRUE(contents(store).empty());
    EXPECT_EQ(VertexCount, 0);
    EXPECT_EQ(RulePairCount, 0);

    // The store is still usable afterwards.
    candidateRule* again = get(store, "^:ed$", "^:$", isNew);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(contents(store).size(), 1u);
    again->refCount = 1;
    releaseCandidate(again);
}

TEST(Store, EveryVertexGoesWithTheStore) {
    {
        candidateStore store(2);
        bool isNew = false;
        candidateRule* referenced = nullptr;
        for (int i = 0; i < 50; ++i) {
            const std::string pattern = "^:" + std::to_string(i % 7) + "$", replacement = "^" + std::to_string(i) + "$";
            referenced = get(store, pattern.c_str(), replacement.c_str(), isNew);
        }
        EXPECT_EQ(VertexCount, 50);
        referenced->refCount = 1;  // still referenced: it goes with the store all the same
    }
    EXPECT_EQ(HashCount, 0);
    EXPECT_EQ(VertexCount, 0);
    EXPECT_EQ(RulePairCount, 0);
}

}  // namespace
}  // namespace brantle

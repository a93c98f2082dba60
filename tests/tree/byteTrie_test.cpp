#include "tree/byteTrie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brantle {
namespace {

// A table sized for nothing grows many times over while thousands of texts
// go in; every text must still lead from its root to the node it was given,
// and texts that were never put in must lead nowhere.
TEST(byteTrie, growingKeepsEveryNodeWhereItWasMade) {
    byteTrie trie;
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) texts.push_back("t" + std::to_string(i * 7919 % 100003));
    std::vector<uint32_t> ends, starts;
    for (const std::string& t : texts) {
        ends.push_back(trie.insert(byteTrie::endings, t.data(), t.size(), true));
        starts.push_back(trie.insert(byteTrie::starts, t.data(), t.size(), false));
    }
    const uint32_t made = trie.nodes();
    auto walk = [&](uint32_t node, const std::string& t, bool backwards) {
        for (size_t i = 0; i < t.size() && node != byteTrie::none; ++i)
            node = trie.child(node, static_cast<unsigned char>(backwards ? t[t.size() - 1 - i] : t[i]));
        return node;
    };
    for (size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(walk(byteTrie::endings, texts[k], true), ends[k]) << texts[k];
        EXPECT_EQ(walk(byteTrie::starts, texts[k], false), starts[k]) << texts[k];
        // Putting a text in again makes no node.
        EXPECT_EQ(trie.insert(byteTrie::starts, texts[k].data(), texts[k].size(), false), starts[k]);
    }
    EXPECT_EQ(trie.nodes(), made);
    EXPECT_EQ(walk(byteTrie::starts, "x1", false), byteTrie::none);
}

}  // namespace
}  // namespace brantle

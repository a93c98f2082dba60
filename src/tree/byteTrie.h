#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/hugePageAllocator.h"

namespace brantle {

// Byte strings in a trie whose edges are found through one hash table. Node
// 0 is the root of the candidates' endings, read backwards from their last
// byte; node 1 the root of their ASCII starts, read forwards. New nodes are
// numbered on from 2 in the order they are made.
class byteTrie {
public:
    static constexpr uint32_t endings = 0, starts = 1, none = UINT32_MAX;

    // Room for strings of at most totalLength bytes in all before the table
    // has to grow.
    explicit byteTrie(size_t totalLength = 0) : nodes_(2) {
        size_t capacity = 16;
        while (capacity < 2 * totalLength) capacity *= 2;
        keys_.assign(capacity, 0);
        children_.resize(capacity);
    }

    uint32_t nodes() const { return nodes_; }

    uint32_t child(uint32_t node, unsigned char b) const {
        const uint64_t key = (uint64_t{node} << 8 | b) + 1;
        for (size_t i = slot(key);; i = (i + 1) & (keys_.size() - 1)) {
            if (keys_[i] == key) return children_[i];
            if (keys_[i] == 0) return none;
        }
    }

    // The node of text[0, length) from root, read backwards when asked.
    uint32_t insert(uint32_t root, const char* text, size_t length, bool backwards) {
        uint32_t node = root;
        for (size_t i = 0; i < length; ++i) {
            const unsigned char b = static_cast<unsigned char>(backwards ? text[length - 1 - i] : text[i]);
            const uint64_t key = (uint64_t{node} << 8 | b) + 1;
            size_t at = slot(key);
            while (keys_[at] != 0 && keys_[at] != key) at = (at + 1) & (keys_.size() - 1);
            if (keys_[at] == 0) {
                if (2 * (nodes_ + 1) > keys_.size()) {
                    grow();
                    at = slot(key);
                    while (keys_[at] != 0) at = (at + 1) & (keys_.size() - 1);
                }
                keys_[at] = key;
                children_[at] = nodes_++;
            }
            node = children_[at];
        }
        return node;
    }

private:
    // Twice the room, every edge moved to its slot in the larger table.
    void grow() {
        hugePageVector<uint64_t> keys(2 * keys_.size(), 0);
        hugePageVector<uint32_t> children(keys.size());
        keys_.swap(keys);
        children_.swap(children);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == 0) continue;
            size_t at = slot(keys[i]);
            while (keys_[at] != 0) at = (at + 1) & (keys_.size() - 1);
            keys_[at] = keys[i];
            children_[at] = children[i];
        }
    }

    size_t slot(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & (keys_.size() - 1);
    }

    uint32_t nodes_;
    // The table of a large node's candidates takes tens of megabytes.
    hugePageVector<uint64_t> keys_;  // (parent << 8 | byte) + 1; 0 is a free slot
    hugePageVector<uint32_t> children_;
};

}  // namespace brantle

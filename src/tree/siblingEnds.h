#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tree/byteTrie.h"

namespace brantle {

// The patterns of a chain of sibling rules, filed by their literal ends, to
// tell quickly whether any of them has ends compatible with another
// pattern's (comparePatterns gives something other than 4). Two patterns
// conflict at the start when the texts after their '^' differ before the
// shorter one ends, and at the end likewise before their '$' (unless
// neither holds a wildcard), so only the patterns whose start text is a
// prefix or an extension of the pattern's, or whose end text is a suffix or
// an extension of it, can be compatible; the smaller of those two groups is
// the one tested.
class siblingEnds {
public:
    void clear();
    // The pattern must stay in place while it is held.
    void add(const char* pattern);
    bool anyCompatible(const char* pattern) const;

private:
    // Texts in a trie; each node holds the patterns filed under its text.
    // Its root is the byte trie's node 0; node 1 is not used.
    class trie {
    public:
        trie() : nodes_(2) {}
        void clear();
        void insert(std::string_view key, int32_t member, std::vector<int32_t>& memberNext);
        // The members under a prefix of key (key itself included) or under
        // an extension of key.
        size_t countRelated(std::string_view key) const;
        template <class Visit>
        bool anyRelated(std::string_view key, const std::vector<int32_t>& memberNext, Visit&& visit) const;

    private:
        struct node {
            int32_t firstChild = -1, nextSibling = -1, firstMember = -1;
            int32_t members = 0;  // filed here
            int32_t below = 0;    // filed here and under every extension
        };
        int32_t child(int32_t n, unsigned char b) const;
        std::vector<node> nodes_;  // by the byte trie's numbers
        byteTrie edges_;
    };

    struct ends {
        std::string_view head;  // after '^' in the first segment, when it opens with '^'
        std::string_view tail;  // before '$' in the last segment, when it closes with '$'
        bool headKeyed = false, tailKeyed = false;
        bool single = false;  // no wildcard
    };
    static ends endsOf(const char* pattern);

    std::vector<const char*> patterns_;
    std::vector<int32_t> headNext_, tailNext_, singleHeadNext_;
    trie heads_, tails_;  // tails reversed
    // The whole words again, by their starts: two of them are compatible
    // only if their starts are, so a whole word is tested against those
    // alone (a suffix-only root has thousands of them).
    trie singleHeads_;
    std::vector<int32_t> headFree_, tailFree_, singles_, singlesHeadFree_;
    mutable std::string reversed_;
};

}  // namespace brantle

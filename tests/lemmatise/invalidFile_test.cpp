/*
 * Checks that the rule file parser turns down broken bytes with a fitting message and that
 * whatever it accepts can be used. One test goes through a table of single faults; the other
 * mutates valid files at random and sends the accepted ones on through indexedRules and
 * treeWalker. Both start from well-formed records and patch the sibling offset, the first four
 * bytes of a record, where they need another one.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/support.h"
#include "lemmatise/treeWalker.h"

namespace brantle {
namespace {

using testing::compactFile;
using testing::record;

// Writes the offset over the first four bytes, lowest byte first; the string must have at least
// four. The cast to unsigned makes negative values well defined: -12 becomes F4 FF FF FF.
std::string withOffset(std::string r, int32_t offset) {
    const uint32_t o = static_cast<uint32_t>(offset);
    for (int k = 0; k < 4; ++k) r[k] = static_cast<char>(o >> (8 * k) & 0xFF);
    return r;
}

// Four offset bytes, three tabs and the line feed make 8 bytes, which is why the record after it
// is reported at byte 8.
const std::string root = record(0, "\t\t\t");

TEST(lemmatiseInvalidFile, EachCorruptionIsNamed) {
    const std::string ed = record(0, "\t\ted\t");  // 12 bytes
    struct corruption {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Offsets count from the start of their own record. In "past the end" the record at byte 8
    // points to 20, exactly the file's size. In "out of the parent" the record at 8 has its
    // sibling at 32, so its subtree ends there, but its child at 20 points to 44: inside the file,
    // yet outside the parent. In "padding" the fields and line feed of ed end at index 9, so index
    // 10 is the first padding byte.
    const std::vector<corruption> table = {
        {"empty", "", "the file is empty"},
        {"size", root + "\n\n", "is not a multiple of 4"},
        {"short record", root + std::string("\0\0\0\0", 4), "record at byte 8: truncated record"},
        {"no line feed", std::string("\0\0\0\0\t\t\t\t", 8), "record at byte 0: record without its line feed"},
        {"padding", record(0, "\t\ted\t").replace(10, 1, "x") + root, "padding byte that is not a line feed"},
        {"backwards", root + withOffset(ed, -12) + ed, "record at byte 8: sibling offset -12 points backwards"},
        {"not a multiple of 4", root + withOffset(ed, 14) + ed, "sibling offset 14 is not a multiple of 4"},
        {"into itself", root + withOffset(ed, 4) + ed, "sibling offset 4 points into the record itself"},
        {"past the end", root + withOffset(ed, 12), "sibling offset 12 leaves the file"},
        {"far past the end", root + withOffset(ed, 0x7FFFFFFC) + ed, "leaves the file"},
        {"out of the parent", root + withOffset(record(0, "\t\ts\t"), 24) + withOffset(ed, 24) + ed + ed,
         "record at byte 20: sibling offset 24 leaves the subtree of its parent"},
        {"odd fields", root + record(0, "\t\t"), "record at byte 8: wrong number of fields (3"},
        {"one field", record(0, "walked"), "wrong number of fields (1"},
        {"colon", root + record(0, "\t\te:d\t"), "a field holds a ':'"},
        {"NUL", root + record(0, std::string("\t\te\0d\t", 6)), "NUL byte in the record"},
    };
    for (const corruption& c : table) {
        ruleFile rules;
        std::string error;
        EXPECT_FALSE(rules.parse(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // A refused file must leave no rules behind, not even those read before the fault.
        EXPECT_EQ(rules.size(), 0u) << c.what;
    }
}

// Valid files mutated at random (fixed seed) are either rejected or load
// into trees that lemmatise without fault; nested ranges stay consistent.
TEST(lemmatiseInvalidFile, RandomMutationsNeverCrash) {
    std::vector<std::string> seeds = {
        compactFile({{0, "^:$", "^:$"}, {1, "^:ed$", "^:$"}, {1, "^:ies$", "^:y$"}}),
        compactFile({{0, "^:$", "^:$"},
                     {1, "^ge:en$", "^:en$"},
                     {2, "^ge:ten$", "^:ten$"},
                     {3, "^geb:ten$", "^b:ten$"},
                     {2, "^a:b:ten$", "^x:y:te$"},
                     {1, "^walked$", "^walk$"},
                     {1, "^:s$", "^:$"},
                     {2, "^:ss$", "^:ss$"}}),
    };
    // Joins two trees into one file: the first root's offset is the length of its own tree, so its
    // sibling is the root of the second.
    seeds.push_back(withOffset(seeds[0], static_cast<int32_t>(seeds[0].size())) + seeds[1]);
    std::mt19937 random(7);
    const std::vector<std::string> words = {"walked", "gebeten", "flies", "", "class", "abten"};
    size_t accepted = 0;
    for (int i = 0; i < 30000; ++i) {
        std::string bytes = seeds[random() % seeds.size()];
        // One to four mutations. The loop stops once the bytes are gone, since the remainder by a
        // size of 0 is undefined; cutting at position 0 can bring that about.
        for (int m = 1 + static_cast<int>(random() % 4); m > 0 && !bytes.empty(); --m) {
            const size_t at = random() % bytes.size();
            switch (random() % 6) {
            case 0: bytes[at] = static_cast<char>(random()); break;
            // Picks one of the bytes with a meaning in the format: tab, line feed, NUL or colon.
            case 1: bytes[at] = "\t\n\0:"[random() % 4]; break;
            case 2: bytes.resize(at); break;
            // Four bytes at a time keep the length a multiple of 4, so the file is not refused for
            // its size alone.
            case 3: bytes.insert(at, 4, static_cast<char>(random())); break;
            case 4:  // a plausible offset somewhere
                if (at + 4 <= bytes.size()) {
                    // A multiple of 4 from 0 to 60. It may land anywhere, also across fields.
                    const uint32_t o = (random() % 16) * 4;
                    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(o >> (8 * k));
                }
                break;
            // Removes 0, 4 or 8 bytes, or fewer where the end is near.
            default: bytes.erase(at, std::min<size_t>(bytes.size() - at, 4 * (random() % 3))); break;
            }
        }
        ruleFile rules;
        std::string error;
        if (!rules.parse(bytes, error)) {
            ASSERT_FALSE(error.empty());
            continue;
        }
        ++accepted;
        // These checks come before the move below, which gives the rules away. A node's range must
        // end after the node itself and within the file.
        for (size_t n = 0; n < rules.size(); ++n) {
            ASSERT_GT(rules.childrenEnd(n), n);
            ASSERT_LE(rules.childrenEnd(n), rules.size());
            ASSERT_EQ(rules.pattern(n)[0], '^');
        }
        const indexedRules index(std::move(rules));
        treeWalker l(index);
        for (const std::string& w : words) l.lemmatise(w);
    }
    EXPECT_GT(accepted, 100u);  // the harness also reaches the lemmatiser
}

}  // namespace
}  // namespace brantle

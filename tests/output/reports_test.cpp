#include "output/reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "base/threadPool.h"
#include "support/scratch.h"
#include "support/treeBuilder.h"

namespace brantle {
namespace {

using testing_support::readFile;
using testing_support::treeBuilder;
class reportsTest : public testing_support::inTempFolder {
protected:
    // GoogleTest builds a new fixture object for each test, so no count carries over from one test
    // to the next.
    reportCounters reportCount;
};

// Runs write on a fresh file and returns what it wrote.
template <typename Write>
std::string written(Write write) {
    // Mode "wb" empties the file left by an earlier call, so a test can call written several times
    // and get just the latest text.
    FILE* file = std::fopen("report.txt", "wb");
    EXPECT_NE(file, nullptr);
    write(file);
    // Closing flushes the buffered output; reading the file before this could miss its end.
    std::fclose(file);
    return readFile("report.txt");
}

// Ties the pairs into one homograph ring in the given order.
void ring(const std::vector<trainingPair*>& members) {
    // The modulo closes the ring: {a, b, c} becomes a -> b -> c -> a. The order matters to
    // callers, because the reports list alternatives in ring order.
    for (size_t i = 0; i < members.size(); ++i) members[i]->alternative = members[(i + 1) % members.size()];
}

TEST_F(reportsTest, WordsReportListsRulesPairsAndOtherReadings) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    t.pair(root, "walk", "walk");
    ruleNode* ed = t.child(root, "^:ed$", "^:$");
    trainingPair* walked = t.pair(ed, "walked", "walk");
    trainingPair* saw = t.pair(ed, "saw", "see");
    trainingPair* sawSaw = t.pair(ed, "saw", "saw");
    ring({saw, sawSaw});
    ruleNode* eed = t.child(ed, "^:eed$", "^:eed$");
    trainingPair* a = t.pair(eed, "axes", "axe");
    trainingPair* b = t.pair(eed, "axes", "axis");
    trainingPair* c = t.pair(eed, "axes", "ax");
    ring({a, b, c});
    t.child(root, "^:ies$", "^:y$");
    (void)walked;

    const std::string report = written([&](FILE* f) { writeWordsReport(root, f, 0, reportCount); });
    // Each node gives its rule, indented by its depth, then its pairs, then its children. A pair
    // in a ring is followed by the other members, starting after itself: for "axis" that is "ax"
    // and then "axe". A rule without pairs, such as the last one, still gets its line.
    EXPECT_EQ(report,
              "|\t{^:$\t^:$}\n"
              "walk\twalk\t\n"
              " |\t{^:ed$\t^:$}\n"
              "walked\twalk\t\n"
              "saw\tsee\t\n"
              "saw\tsaw\t@@\n"
              "saw\tsaw\t\n"
              "saw\tsee\t@@\n"
              "  |\t{^:eed$\t^:eed$}\n"
              "axes\taxe\t\n"
              "axes\taxis\t@@\n"
              "axes\tax\t@@\n"
              "axes\taxis\t\n"
              "axes\tax\t@@\n"
              "axes\taxe\t@@\n"
              "axes\tax\t\n"
              "axes\taxe\t@@\n"
              "axes\taxis\t@@\n"
              " |\t{^:ies$\t^:y$}\n");
    EXPECT_EQ(reportCount.words, 7);
    // The two "saw" pairs and the three "axes" pairs have alternatives; "walk" and "walked" have
    // none.
    EXPECT_EQ(reportCount.alternativeLemmas, 5);
    // One for each "@@" line: two "saw" pairs with one alternative each, three "axes" pairs with
    // two each.
    EXPECT_EQ(reportCount.notLemmatisedCorrectly, 2 + 6);
}

TEST_F(reportsTest, PairLinesOfARingWrittenFromItsFirstMember) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    trainingPair* a = t.pair(root, "x", "1");
    trainingPair* b = t.pair(root, "x", "2");
    trainingPair* c = t.pair(root, "x", "3");
    // The ring order differs from the order of creation, so the expected "3" before "2" shows that
    // the alternative links are followed.
    ring({a, c, b});
    a->next = nullptr;  // only the first member is in the list
    EXPECT_EQ(written([&](FILE* f) { writePairLines(a, f, reportCount); }), "x\t1\t\nx\t3\t@@\nx\t2\t@@\n");
    // Members reached through the ring alone are not counted as words; they add to the count of
    // "@@" lines instead.
    EXPECT_EQ(reportCount.words, 1);
    EXPECT_EQ(reportCount.alternativeLemmas, 1);
    EXPECT_EQ(reportCount.notLemmatisedCorrectly, 2);

    // A text ends at a NUL byte even within its length.
    trainingPair* nul = t.pair(root, std::string("ab\0cd", 5), "ab");
    nul->next = nullptr;
    EXPECT_EQ(written([&](FILE* f) { writePairLines(nul, f, reportCount); }), "ab\tab\t\n");
}

TEST_F(reportsTest, CountingTableIsBottomUp) {
    // root -> A (with child A1) -> B
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    ruleNode* a = t.child(root, "^:a$", "^:$");
    ruleNode* a1 = t.child(a, "^:ba$", "^:$");
    t.child(root, "^:b$", "^:$");
    t.addPairs(a, 2);
    t.addPairs(a1, 1);
    int nodes = 0, pairs = 0;
    // A row sums up a node, all below it, and its later siblings with all below them. A1 gives 1
    // node and 1 pair, B gives 1 and 0, A gives 1+1+1 nodes and 2+1+0 pairs, and the root adds
    // itself for 4 and 3.
    const std::string table = written([&](FILE* f) { writeCountingTable(root, nodes, pairs, f); });
    // B's span holds no pairs: log(0) is printed as the C library prints minus infinity.
    EXPECT_EQ(table,
              "1\t1\t0.000000\t0.000000\n"
              "1\t0\t0.000000\t-inf\n"
              "3\t3\t1.098612\t1.098612\n"
              "4\t3\t1.386294\t1.098612\n");
    EXPECT_EQ(nodes, 4);
    EXPECT_EQ(pairs, 3);
}

// The straightforward recursive form of the table, as a reference.
void referenceTable(const ruleNode* x, int& totalNodes, int& totalPairs, std::string& out) {
    // The recursive calls add to these locals, so the row can be written only after both calls
    // have returned.
    int nodes = 1, pairs = 0;
    for (const trainingPair* p = x->pairs; p; p = p->next) ++pairs;
    if (x->firstChild) referenceTable(x->firstChild, nodes, pairs, out);
    if (x->nextSibling) referenceTable(x->nextSibling, nodes, pairs, out);
    char row[200];
    std::snprintf(row, sizeof row, "%d\t%d\t%f\t%f\n", nodes, pairs, std::log(double(nodes)), std::log(double(pairs)));
    out += row;
    totalNodes += nodes;
    totalPairs += pairs;
}

TEST_F(reportsTest, CountingTableMatchesTheRecursiveFormOnRandomTrees) {
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        treeBuilder t;
        std::vector<ruleNode*> nodes{t.identityRoot()};
        const int size = 1 + static_cast<int>(random() % 200);
        // The parent is one of the eight newest nodes at most; the minimum keeps the index in
        // range while there are fewer. With one node the remainder is 0 and the root is chosen.
        for (int i = 1; i < size; ++i) {
            // Mostly recent parents, so that trees get both deep and wide.
            const size_t parent = nodes.size() - 1 - random() % std::min<size_t>(nodes.size(), 1 + random() % 8);
            nodes.push_back(t.child(nodes[parent], "^:x$", "^:$"));
        }
        for (ruleNode* n : nodes) t.addPairs(n, static_cast<int>(random() % 3));
        // Totals that start above zero show that the writer adds to them and does not overwrite
        // them.
        int expectedNodes = 5, expectedPairs = 7, gotNodes = 5, gotPairs = 7;
        std::string expected;
        referenceTable(nodes[0], expectedNodes, expectedPairs, expected);
        EXPECT_EQ(written([&](FILE* f) { writeCountingTable(nodes[0], gotNodes, gotPairs, f); }), expected);
        EXPECT_EQ(gotNodes, expectedNodes);
        EXPECT_EQ(gotPairs, expectedPairs);
        EXPECT_EQ(gotNodes, 5 + size);
    }
}

// ctest label: threads
// Formatted in shares on threads, the words report must be the text and
// the counts of one thread: random trees of up to a few thousand nodes, in
// many shares, with rings whose other readings hang in other nodes.
TEST_F(reportsTest, WordsReportOnThreadsIsTheReportOfOneThread) {
    std::mt19937 random(5);
    threadPool threads(4);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        treeBuilder t;
        std::vector<ruleNode*> nodes{t.identityRoot()};
        std::deque<std::string> patterns;
        const int size = 1 + static_cast<int>(random() % 3000);
        for (int i = 1; i < size; ++i) {
            const size_t parent = nodes.size() - 1 - random() % std::min<size_t>(nodes.size(), 1 + random() % 8);
            nodes.push_back(t.child(nodes[parent], patterns.emplace_back("^:" + std::to_string(i) + "$").c_str(), "^:$"));
        }
        std::vector<trainingPair*> pairs;
        for (ruleNode* n : nodes)
            for (int k = static_cast<int>(random() % 3); k > 0; --k)
                pairs.push_back(t.pair(n, "w" + std::to_string(pairs.size()), "l"));
        for (size_t i = 0; i + 2 < pairs.size(); i += 7) ring({pairs[i], pairs[i + 2]});

        reportCounters one, shared;
        const std::string expected = written([&](FILE* f) { writeWordsReport(nodes[0], f, 0, one); });
        EXPECT_EQ(wordsReportText(nodes[0], shared, &threads), expected);
        EXPECT_EQ(shared.words, one.words);
        EXPECT_EQ(shared.alternativeLemmas, one.alternativeLemmas);
        EXPECT_EQ(shared.notLemmatisedCorrectly, one.notLemmatisedCorrectly);
        reportCounters alone;
        EXPECT_EQ(wordsReportText(nodes[0], alone, nullptr), expected);
    }
}

TEST_F(reportsTest, HundredThousandSiblings) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    // Keeps the address of the link to fill next. treeBuilder's child walks the whole sibling list
    // for each new node, which would take billions of steps here.
    ruleNode** slot = &root->firstChild;
    for (int i = 0; i < 100000; ++i) {
        *slot = t.node("^:s$", "^:$");
        t.pair(*slot, "ws", "w");
        slot = &(*slot)->nextSibling;
    }
    const std::string report = written([&](FILE* f) { writeWordsReport(root, f, 0, reportCount); });
    // The root's line has 12 bytes; each child adds a rule line of 14 and a pair line of 6.
    EXPECT_EQ(report.size(), 12u + 100000u * (14u + 6u));
    EXPECT_EQ(report.substr(report.size() - 20), " |\t{^:s$\t^:$}\nws\tw\t\n");
    EXPECT_EQ(reportCount.words, 100000);

    int nodes = 0, pairs = 0;
    const std::string table = written([&](FILE* f) { writeCountingTable(root, nodes, pairs, f); });
    EXPECT_EQ(nodes, 100001);
    EXPECT_EQ(pairs, 100000);
    // First the last child (it counts only itself), last the root.
    EXPECT_EQ(table.substr(0, table.find('\n') + 1), "1\t1\t0.000000\t0.000000\n");
    // The search starts before the final newline, so it finds the end of the row before the last
    // one.
    const size_t lastRow = table.rfind('\n', table.size() - 2) + 1;
    EXPECT_EQ(table.substr(lastRow, 14), "100001\t100000\t");
}

}  // namespace
}  // namespace brantle

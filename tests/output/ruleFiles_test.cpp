#include "output/ruleFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/counters.h"
#include "base/settings.h"
#include "base/threadPool.h"
#include "support/scratch.h"
#include "support/treeBuilder.h"

namespace brantle {
namespace {

using testing_support::readFile;
using testing_support::treeBuilder;
using ruleTreeText = testing_support::inTempFolder;
using ruleFilesTest = testing_support::inTempFolder;

std::string treeText(const ruleNode* root) {
    FILE* file = std::fopen("tree.lel", "w+b");
    EXPECT_NE(file, nullptr);
    writeRuleTree(root, file, 0, "", "");
    std::fclose(file);
    std::string text = readFile("tree.lel");
    std::remove("tree.lel");
    return text;
}

TEST_F(ruleTreeText, RootWithTwoSuffixRules) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    t.child(root, "^:ed$", "^:$");
    t.child(root, "^:ies$", "^:y$");
    EXPECT_EQ(treeText(root), "0\t\t\t\t\n1\t\t\ted\t\n1\t\t\ties\ty\n");
    EXPECT_FALSE(std::filesystem::exists("tree.lel"));
}

TEST_F(ruleTreeText, SegmentOrderAndWholeWords) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    t.child(root, "^walked$", "^walk$");
    t.child(root, "^a:b:ten$", "^x:y:te$");
    t.child(root, "^p:q:r:s$", "^1:2:3:4$");
    EXPECT_EQ(treeText(root),
              "0\t\t\t\t\n"
              "1\twalked\twalk\n"
              "1\ta\tx\tten\tte\tb\ty\n"
              "1\tp\t1\ts\t4\tq\t2\tr\t3\n");
}

TEST_F(ruleTreeText, DescendantsLoseWhatTheirAncestorsDemand) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    ruleNode* ed = t.child(root, "^:ed$", "^:$");
    t.child(ed, "^:eed$", "^:eed$");
    ruleNode* ge = t.child(root, "^ge:en$", "^:en$");
    t.child(ge, "^ge:ten$", "^:ten$");
    // Contexts grow over several generations; the nearest suffix goes in front.
    ruleNode* un = t.child(root, "^un:$", "^:$");
    ruleNode* under = t.child(un, "^under:ing$", "^:$");
    ruleNode* underst = t.child(under, "^underst:ding$", "^:d$");
    t.child(underst, "^underst:nding$", "^:n$");
    t.child(root, "^:s$", "^:$");
    EXPECT_EQ(treeText(root),
              "0\t\t\t\t\n"
              "1\t\t\ted\t\n"
              "2\t\t\te\teed\n"
              "1\tge\t\ten\ten\n"
              "2\t\t\tt\tten\n"
              "1\tun\t\t\t\n"
              "2\tder\t\ting\t\n"
              "3\tst\t\td\td\n"
              "4\t\t\tn\tn\n"
              "1\t\t\ts\t\n");
}

TEST_F(ruleTreeText, RuleWithMoreThanFortyNineSegments) {
    std::string pattern = "^", replacement = "^";
    std::string expected = "1\ts0\tr0\ts59\tr59";
    for (int i = 0; i < 60; ++i) {
        pattern += (i ? ":s" : "s") + std::to_string(i);
        replacement += (i ? ":r" : "r") + std::to_string(i);
        if (i > 0 && i < 59) expected += "\ts" + std::to_string(i) + "\tr" + std::to_string(i);
    }
    pattern += "$";
    replacement += "$";
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    t.child(root, pattern.c_str(), replacement.c_str());
    EXPECT_EQ(treeText(root), "0\t\t\t\t\n" + expected + "\n");
}

TEST_F(ruleTreeText, ReplacementWithFewerSegmentsThanItsPattern) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    t.child(root, "^a:b:c$", "^x$");
    EXPECT_EQ(treeText(root), "0\t\t\t\t\n1\ta\tx\tc\t\tb\t\n");
}

TEST_F(ruleFilesTest, RootOnlyTree) {
    const struct {
        int pairs;
        const char* numberOfRules;
    } cases[] = {{0, "1\n1.000000"}, {3, "1\n0.998203"}, {100, "1\n0.333333"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs);
        treeBuilder t;
        ruleNode* root = t.identityRoot();
        t.addPairs(root, c.pairs);
        int32_t rules = -1;
        double weighted = -1;
        bool compactFailed = true;
        ASSERT_TRUE(writeRuleFiles(root, "en", 0, nullptr, rules, weighted, runSettings{}, &compactFailed));
        EXPECT_FALSE(compactFailed);
        EXPECT_EQ(rules, 1);
        EXPECT_DOUBLE_EQ(weighted, 5000.0 / (c.pairs * c.pairs + 5000.0));
        EXPECT_EQ(readFile("numberOfRules_0.txt"), c.numberOfRules);
        EXPECT_EQ(readFile("rules_0en.lem"), std::string("\0\0\0\0\t\t\t\n", 8));
    }
}

TEST_F(ruleFilesTest, FileNamesAndTheCompactResult) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    t.child(root, "^:ed$", "^:$");
    t.child(root, "^:ies$", "^:y$");
    const std::string expected("\0\0\0\0\t\t\t\n"
                               "\x0c\0\0\0\t\ted\t\n\n\n"
                               "\0\0\0\0\t\ties\ty\n",
                               32);
    int32_t rules = 0;
    double weighted = 0;
    ASSERT_TRUE(writeRuleFiles(root, "nl2", 3, nullptr, rules, weighted, runSettings{}));
    EXPECT_EQ(rules, 3);
    EXPECT_DOUBLE_EQ(weighted, 3.0);
    EXPECT_EQ(readFile("numberOfRules_3.txt"), "3\n3.000000");
    EXPECT_EQ(readFile("rules_3nl2.lem"), expected);
    EXPECT_FALSE(std::filesystem::exists("rules_3nl2.lel"));

    ASSERT_TRUE(writeRuleFiles(root, "nl2", 1, "given.flex", rules, weighted, runSettings{}));
    EXPECT_EQ(readFile("given.flex"), expected);
    EXPECT_FALSE(std::filesystem::exists("rules_1nl2.lem"));
    EXPECT_FALSE(std::filesystem::exists("rules_1nl2.lel"));
    EXPECT_TRUE(std::filesystem::exists("numberOfRules_1.txt"));
}

TEST_F(ruleFilesTest, EachNodeIsWeightedByItsOwnPairs) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    ruleNode* a = t.child(root, "^:a$", "^:$");
    ruleNode* b = t.child(root, "^:b$", "^:$");
    t.addPairs(a, 10);
    t.addPairs(b, 100);
    ruleNode* c = t.child(a, "^:ca$", "^:$");
    t.addPairs(c, 1);
    EXPECT_EQ(countRules(root), 4);
    EXPECT_DOUBLE_EQ(weightedRuleCount(root), 1.0 + 5000.0 / 5100.0 + 5000.0 / 15000.0 + 5000.0 / 5001.0);
    EXPECT_EQ(countRules(nullptr), 0);
}

// The weights of a larger tree are made on the threads and added up in the
// order of one thread: the same sum to the last bit, which the rule count
// file prints.
// ctest label: threads
TEST_F(ruleFilesTest, WeightOnThreadsIsTheSameSum) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    for (int i = 0; i < 3000; ++i) {
        ruleNode* child = t.child(root, ("^:" + std::to_string(i) + "$").c_str(), "^:$");
        t.addPairs(child, i % 97);
        if (i % 5 == 0) t.addPairs(t.child(child, ("^:x" + std::to_string(i) + "$").c_str(), "^:$"), i % 13);
    }
    threadPool threads(4);
    const double one = weightedRuleCount(root);
    const double many = weightedRuleCount(root, &threads);
    EXPECT_EQ(std::memcmp(&one, &many, sizeof one), 0) << one << " " << many;
    EXPECT_GT(one, 3000.0 * 5000.0 / (96.0 * 96.0 + 5000.0));
}

// On threads the text is made in the order of the tree, each line with the
// contexts its ancestors hand down: deep random trees whose children extend
// their parents' starts and ends, some with infixes, give the compact file
// of one thread.
// ctest label: threads
TEST_F(ruleFilesTest, CompactBytesOnThreadsAreThoseOfOneThread) {
    std::mt19937 random(3);
    threadPool threads(4);
    auto letters = [&](size_t most) {
        std::string text;
        for (size_t n = random() % (most + 1); n > 0; --n) text += static_cast<char>('a' + random() % 5);
        return text;
    };
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        treeBuilder t;
        struct made {
            ruleNode* node;
            std::string start, end;
        };
        std::vector<made> nodes{{t.identityRoot(), "", ""}};
        std::deque<std::string> texts;
        const int size = 1 + static_cast<int>(random() % 5000);
        for (int i = 1; i < size; ++i) {
            const made& parent = nodes[nodes.size() - 1 - random() % std::min<size_t>(nodes.size(), 1 + random() % 6)];
            const std::string start = parent.start + letters(2), end = letters(2) + parent.end;
            const std::string infix = random() % 4 == 0 ? ":" + letters(3) + "x" : "";
            const std::string& pattern = texts.emplace_back("^" + start + infix + ":" + end + "$");
            const std::string& replacement = texts.emplace_back("^" + letters(2) + ":" + letters(2) + "$");
            nodes.push_back({t.child(parent.node, pattern.c_str(), replacement.c_str()), start, end});
        }
        std::string one, many;
        ASSERT_TRUE(compactRuleBytes(nodes[0].node, one));
        ASSERT_TRUE(compactRuleBytes(nodes[0].node, many, &threads));
        EXPECT_EQ(many, one);
    }
}

TEST_F(ruleFilesTest, ACompactFileThatCannotBeWrittenIsReportedWithTheReason) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    t.child(root, "^:ed$", "^:$");
    ASSERT_EQ(mkdir("folder.lem", 0700), 0);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"/dev/full", "No space left on device"},
        {"no/such/dir/rules.lem", "No such file or directory"},
        {"folder.lem", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t rules = 0;
        double weighted = 0;
        bool compactFailed = false;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(writeRuleFiles(root, "", 0, c.name, rules, weighted, runSettings{}, &compactFailed));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("Cannot write rule file ") + c.name + ": " + c.reason + "\n");
        EXPECT_TRUE(compactFailed);
        EXPECT_EQ(rules, 2);
        EXPECT_EQ(readFile("numberOfRules_0.txt"), "2\n2.000000");
    }
    // No temporary file is left beside the names.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.lem", "numberOfRules_0.txt"}));
}

TEST_F(ruleFilesTest, NoRuleFileWhenTheNumberFileCannotBeCreated) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    t.addPairs(root, 1);
    runSettings settings;
    settings.folder = "missing";
    int32_t rules = 0;
    double weighted = 0;
    bool compactFailed = true;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(writeRuleFiles(root, "x", 0, nullptr, rules, weighted, settings, &compactFailed));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Cannot write rule file missing/rules_0x.lem: cannot create missing/numberOfRules_0.txt: "
              "No such file or directory\n");
    EXPECT_FALSE(compactFailed);
    EXPECT_EQ(rules, 1);
    EXPECT_DOUBLE_EQ(weighted, 5000.0 / 5001.0);
}

// The number file is a report: one that cannot be put in place is a
// warning, and the rule file is still written. The rules' text never
// touches the disk, so a link planted at its old name stays as it is.
TEST_F(ruleFilesTest, TheNumberFileIsAReportAndNoTextFileIsWritten) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    t.addPairs(root, 1);
    ASSERT_EQ(mkdir("numberOfRules_0.txt", 0700), 0);
    ASSERT_EQ(symlink("target", "rules_0x.lel"), 0);
    int32_t rules = 0;
    double weighted = 0;
    bool compactFailed = true;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(writeRuleFiles(root, "x", 0, nullptr, rules, weighted, runSettings{}, &compactFailed));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Cannot write numberOfRules_0.txt: Is a directory\n");
    EXPECT_FALSE(compactFailed);
    EXPECT_EQ(readFile("rules_0x.lem"), std::string("\0\0\0\0\t\t\t\n", 8));
    EXPECT_FALSE(std::filesystem::exists("target"));
}

TEST_F(ruleFilesTest, HundredThousandSiblings) {
    treeBuilder t;
    ruleNode* root = t.identityRoot();
    ruleNode** slot = &root->firstChild;
    for (int i = 0; i < 100000; ++i) {
        *slot = t.node(("^:" + std::to_string(i) + "$").c_str(), "^:$");
        slot = &(*slot)->nextSibling;
    }
    int32_t rules = 0;
    double weighted = 0;
    bool compactFailed = true;
    ASSERT_TRUE(writeRuleFiles(root, "", 0, nullptr, rules, weighted, runSettings{}, &compactFailed));
    EXPECT_FALSE(compactFailed);
    EXPECT_EQ(rules, 100001);
    EXPECT_DOUBLE_EQ(weighted, 100001.0);
    const std::string compact = readFile("rules_0.lem");
    // The last child's record closes the file.
    ASSERT_GE(compact.size(), 16u);
    EXPECT_EQ(compact.substr(compact.size() - 16), std::string("\0\0\0\0\t\t99999\t\n\n\n\n", 16));
}

}  // namespace
}  // namespace brantle

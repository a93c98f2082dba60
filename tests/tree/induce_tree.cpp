// Whole trees grown from small word lists, the readings of homographs, the
// bounded counting with a lowered threshold, and the clean-up of a pass.
#include <gtest/gtest.h>

#include "base/settings.h"
#include "induceFixture.h"
#include "rules/vertexPointer.h"

namespace brantle {
namespace {

using testing::childrenOf;
using testing::expectCountersAtZero;
using testing::expectSoundTree;
using testing::inductionPass;
using testing::listTexts;
using testing::ruleText;
using strings = std::vector<std::string>;

// A competition that ranks rules by their place in a list ("pattern TAB
// replacement"); unlisted rules come last and tie.
strings preferred;
int rankOf(const candidateRule& v) {
    const std::string text = std::string(v.pattern()) + "\t" + v.replacement();
    for (size_t i = 0; i < preferred.size(); ++i)
        if (preferred[i] == text) return static_cast<int>(i);
    return static_cast<int>(preferred.size());
}
int byPreference(const candidateRule& a, const candidateRule& b) {
    const int ra = rankOf(a), rb = rankOf(b);
    return ra < rb ? -1 : ra > rb ? 1 : 0;
}

strings childRules(const ruleNode& n) {
    strings rules;
    for (const ruleNode* c : childrenOf(n)) rules.push_back(ruleText(*c));
    return rules;
}

class induceTree : public ::testing::Test {
protected:
};

TEST_F(induceTree, pairsThatAreAllRightStayAtTheRoot) {
    inductionPass pass("walk\twalk\ncat\tcat\ndog\tdog\n");
    const ruleNode* root = pass.build();
    EXPECT_EQ(ruleText(*root), "^:$\t^:$");
    EXPECT_EQ(root->firstChild, nullptr);
    EXPECT_EQ(root->nextSibling, nullptr);
    EXPECT_EQ(listTexts(root->pairs), (strings{"walk\twalk", "cat\tcat", "dog\tdog"}));
    pass.destroy();
    expectCountersAtZero();
}

TEST_F(induceTree, aLoneWrongPairGoesToTheRootsFirstChild) {
    inductionPass pass("walked\twalk\n");
    const ruleNode* root = pass.build();
    EXPECT_EQ(root->pairs, nullptr);
    ASSERT_EQ(childRules(*root), (strings{"^:ed$\t^:$"}));
    EXPECT_EQ(listTexts(root->firstChild->pairs), (strings{"walked\twalk"}));
    EXPECT_EQ(root->firstChild->firstChild, nullptr);
    EXPECT_EQ(pass.pair("walked", "walk").matchMask, "====##");
    pass.destroy();
    expectCountersAtZero();
}

TEST_F(induceTree, aHomographWithOneRightReadingNeedsNoChild) {
    inductionPass pass("xs\tx\nxs\txs\n");
    trainingPair& wrong = pass.pair("xs", "x");
    trainingPair& right = pass.pair("xs", "xs");
    right.flags |= trainingPair::pending;
    const ruleNode* root = pass.build();
    EXPECT_EQ(root->firstChild, nullptr);
    EXPECT_EQ(listTexts(root->pairs), (strings{"xs\txs"}));
    EXPECT_EQ(wrong.flags & (trainingPair::siblingRight | trainingPair::pending),
              trainingPair::siblingRight | trainingPair::pending);
    EXPECT_EQ(right.flags & (trainingPair::siblingRight | trainingPair::pending), 0u);
    pass.destroy();
    expectCountersAtZero();
}

TEST_F(induceTree, candidatesThatTieAreTakenInTheStoresOrder) {
    // ab / xab proposes ^a:$ / ^xa:$ and ^:b$ / ^x:b$; both are right on the
    // pair and nothing else, so sugar cannot tell them apart.
    const uint32_t bucketA = hashKey("^a:$") % 1009;
    const uint32_t bucketB = hashKey("^:b$") % 1009;
    ASSERT_NE(bucketA, bucketB);
    inductionPass pass("ab\txab\n");
    pass.context.verbose = true;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const ruleNode* root = pass.build();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(childRules(*root), (strings{bucketA < bucketB ? "^a:$\t^xa:$" : "^:b$\t^x:b$"}));
    // The other candidate applies to nothing once the child took the pair.
    EXPECT_EQ(out, "             2  \r0 \r1 \rDeleted 1 of original 2 candidates (50.000000%)\n");
    EXPECT_EQ(err,
              "\n***** destroyed all remaining untested rule candidates because they have become "
              "inapplicable\n"
              "\n***** DANGER first 1 >= lastN 1\n");
    pass.destroy();
    expectCountersAtZero();
}

// After a child, a set-aside reading comes back when its sibling's last
// judgement (by the child, which did not apply to it) is no longer right.
TEST_F(induceTree, aReadingReturnsWhenItsSiblingWasJudgedAgainElsewhere) {
    inductionPass pass("ab\ta\nab\tab\ncb\tc\nxy\tx\n");
    preferred = {"^:y$\t^:$", "^:b$\t^:$"};
    pass.comp.fixed = byPreference;
    const ruleNode* root = pass.build();
    ASSERT_EQ(childRules(*root), (strings{"^:y$\t^:$", "^:b$\t^:$"}));
    EXPECT_EQ(root->pairs, nullptr);
    EXPECT_EQ(listTexts(root->firstChild->pairs), (strings{"xy\tx"}));
    // ab/a went back to the wrong list (met first, so last there).
    EXPECT_EQ(listTexts(root->firstChild->nextSibling->pairs), (strings{"cb\tc", "ab\ta"}));
    const uint32_t marks = trainingPair::siblingRight | trainingPair::pending;
    EXPECT_EQ(pass.pair("ab", "a").flags & marks, 0u);
    EXPECT_EQ(pass.pair("ab", "ab").flags & marks, marks);  // set aside under ^:b$
    expectSoundTree(*root, pass);
    pass.destroy();
    expectCountersAtZero();
}

// A reading set aside after a child keeps its links: the candidate that only
// it supports keeps its count, survives the removal walk and can still be chosen.
TEST_F(induceTree, aSetAsideReadingKeepsItsCountsWithTheCandidates) {
    inductionPass pass("zq\tz\nzq\tzq\ncb\tc\nxy\tx\ngh\tg\n");
    preferred = {"^:y$\t^:$", "^:h$\t^:$", "^:q$\t^:$", "^:b$\t^:$"};
    pass.comp.fixed = byPreference;
    // zq/zq stays outside the node's lists with its last judgement right, so
    // that zq/z is set aside again after each child.
    trainingPair& reading = pass.pair("zq", "z");
    trainingPair& sibling = pass.pair("zq", "zq");
    sibling.flags |= trainingPair::right;
    trainingPair* wrong = &reading;
    reading.next = &pass.pair("cb", "c");
    reading.next->next = &pass.pair("xy", "x");
    reading.next->next->next = &pass.pair("gh", "g");
    reading.next->next->next->next = nullptr;
    pass.trainingList = nullptr;
    pass.root = ruleTree(fullRulePair());
    trainingPair* right = nullptr;
    induce(pass.root, right, wrong, boundedCountingThreshold, pass.context);

    EXPECT_EQ(right, nullptr);
    EXPECT_EQ(wrong, nullptr);
    ASSERT_EQ(childRules(*pass.root), (strings{"^:y$\t^:$", "^:h$\t^:$", "^:q$\t^:$", "^:b$\t^:$"}));
    const ruleNode* setAsideRule = childrenOf(*pass.root)[2];
    EXPECT_EQ(setAsideRule->pairs, nullptr);
    // Its one link (to ^:q$) is still held; the records went with the root's
    // arena and are never read again, only dropped.
    EXPECT_EQ(reading.linkCount, 1u);
    pass.destroy();
    expectCountersAtZero();
}

TEST_F(induceTree, aPassLeavesNoInstanceBehind) {
    inductionPass pass(
        "walked\twalk\nwalks\twalk\nran\trun\nrunning\trun\ncats\tcat\nmice\tmouse\n"
        "leaves\tleaf\nleaves\tleave\nsaw\tsaw\nsaw\tsee\nbetter\tgood\nbetter\tbetter\n"
        "unhappy\thappy\ngeese\tgoose\nwalked\twalk\nthe end\tend\n");
    const ruleNode* root = pass.build();
    EXPECT_NE(root->firstChild, nullptr);
    expectSoundTree(*root, pass);
    pass.destroy();
    expectCountersAtZero();
}

TEST_F(induceTree, realWordListsGiveSoundTreesAndLeaveNothingBehind) {
    for (const char* name : {"en-sample-2000.txt", "en-wordnet-exc.txt", "de-sample-2000.txt"}) {
        const std::string path = std::string(BRANTLE_SHARED_DATA) + "/" + name;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
        } else {
            GTEST_SKIP() << "word list " << path << " is missing";
        }
        SCOPED_TRACE(name);
        resetInstanceCounters();
        {
            inductionPass pass(inductionPass::fromFile{}, path.c_str());
            const ruleNode* root = pass.build();
            EXPECT_NE(root->firstChild, nullptr);
            expectSoundTree(*root, pass);
        }
        expectCountersAtZero();
    }
}

// Five pairs at the root: walked, jumped and mice wrong, cat and dog right.
constexpr const char* fivePairs = "walked\twalk\njumped\tjump\ncat\tcat\ndog\tdog\nmice\tmouse\n";

TEST_F(induceTree, countingIsBoundedOnlyAboveTheThreshold) {
    struct outcome {
        std::string messages;
        strings children;
    };
    auto grow = [](int32_t threshold) {
        inductionPass pass(fivePairs);
        ::testing::internal::CaptureStderr();
        const ruleNode* root = pass.build(threshold);
        outcome o{::testing::internal::GetCapturedStderr(), childRules(*root)};
        expectSoundTree(*root, pass);
        return o;
    };
    const outcome exact = grow(5);
    EXPECT_EQ(exact.messages, "");
    const outcome above = grow(4);
    EXPECT_EQ(above.messages,
              "***** FAIRLY BIG THIS TRAINING SET IS! 4 < 5 N=   6\n"
              "***** FAIRLY BIG THIS TRAINING SET IS! BUT NOW 4 > 3 lastN=6\n");
    // The wrong pairs all fit into the bounded count, so the choice is the same.
    EXPECT_EQ(exact.children, (strings{"^:ed$\t^:$", "^:ic:$\t^:ous:$"}));
    EXPECT_EQ(above.children, exact.children);
}

TEST_F(induceTree, boundedCountingPrintsTheThresholdWhenVerbose) {
    inductionPass pass(fivePairs);
    pass.context.verbose = true;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    pass.build(4);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("4 < 5 N=   6\n"), std::string::npos) << out;
    EXPECT_NE(out.find("             6  \r"), std::string::npos) << out;
    EXPECT_NE(out.find("0 \r1 \r2 \r3 \r4 \r5 \r"), std::string::npos) << out;
    EXPECT_NE(out.find("4 > 3 lastN=6\n"), std::string::npos) << out;
}

// However small the share that is counted, the tree stays sound and every
// link is freed; the bound lasts until the node's lists fit the threshold.
TEST_F(induceTree, tightBoundsStillGiveSoundTrees) {
    for (int32_t threshold : {1, 2, 3}) {
        SCOPED_TRACE(threshold);
        resetInstanceCounters();
        {
            inductionPass pass(fivePairs);
            ::testing::internal::CaptureStderr();
            const ruleNode* root = pass.build(threshold);
            const std::string messages = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(messages.rfind("***** FAIRLY BIG THIS TRAINING SET IS! " + std::to_string(threshold) +
                                         " < 5 N=   6\n",
                                     0),
                      0u)
                << messages;
            expectSoundTree(*root, pass);
        }
        expectCountersAtZero();
    }
}

}  // namespace
}  // namespace brantle

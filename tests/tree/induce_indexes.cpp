// The indexes that wide nodes use: each must give exactly what the plain walk
// over the lists or over the candidate array gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "induceFixture.h"
#include "base/threadPool.h"
#include "rules/apply.h"
#include "tree/candidateTournament.h"
#include "tree/indexedLists.h"
#include "tree/pairLists.h"
#include "tree/parallelInduction.h"
#include "tree/siblingEnds.h"

namespace brantle {
namespace {

using testing::competitionNamed;
using testing::inductionPass;
using testing::listTexts;

// Patterns with and without literal starts and endings, wildcards in the
// middle, whole words, shared prefixes and suffixes, and a '$' inside.
const char* const patterns[] = {
    "^:$",     "^:s$",     "^:es$",    "^:ies$",   "^a:$",     "^ab:$",    "^abc:s$",  "^b:s$",
    "^abcs$",  "^ab$",     "^abc$",    "^:b:$",    "^:e:s$",   "^a:e:$",   "^$",       "^",
    "^:",      ":s$",      "a:s",      "^ab:c:es$", "^x$y:$",  "^:x$y$",   "^bes$",    "^un:ed$",
    "^:ed$",   "^:d$",     "^undid$",  "^uned$",   "^u:$",     "^:ab$",    "^ab:ab$",  "^:abab$",
    "ab$",     "cb$",      "^ab",      "b$",
};

bool bruteForce(const std::vector<const char*>& later, const char* x) {
    for (const char* y : later)
        if (comparePatterns(y, x) != 4) return true;
    return false;
}

TEST(siblingEnds, findsACompatibleSiblingExactlyWhenComparePatternsDoes) {
    // Every pattern against every single sibling, then against growing chains.
    for (const char* y : patterns)
        for (const char* x : patterns) {
            siblingEnds one;
            one.add(y);
            EXPECT_EQ(one.anyCompatible(x), comparePatterns(y, x) != 4) << y << " / " << x;
        }
    std::vector<const char*> later;
    siblingEnds chain;
    for (size_t k = 0; k < std::size(patterns); k += 3) {
        later.push_back(patterns[k]);
        chain.add(patterns[k]);
        for (const char* x : patterns) EXPECT_EQ(chain.anyCompatible(x), bruteForce(later, x)) << x << " after " << k;
    }
    // Endings that all conflict leave the whole words, which are compared
    // by their starts alone.
    chain.clear();
    for (const char* y : {"^:xa$", "^:xb$", "^:xc$", "^:xd$", "cb$"}) chain.add(y);
    EXPECT_TRUE(chain.anyCompatible("ab$"));
    EXPECT_FALSE(chain.anyCompatible("^:ab$"));
    chain.clear();
    EXPECT_FALSE(chain.anyCompatible("^:$"));
}

// A suffix-only root: hundreds of whole words among endings, where a whole
// word is looked for by its end and among the other whole words by its
// start; the answers are those of comparing it with every sibling.
TEST(siblingEnds, wholeWordsAmongManyEndingsAsComparingEveryPair) {
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) texts.push_back("^w" + std::to_string(i) + "$");
    // More endings than whole words, so that the words are looked for by
    // their ends.
    for (int i = 0; i < 400; ++i) texts.push_back("^:e" + std::to_string(i) + "$");
    for (const char* y : {"^:s$", "^:en$", "ab$", "^w1", "^:x:$"}) texts.push_back(y);
    std::vector<const char*> later;
    siblingEnds chain;
    for (size_t k = 0; k < texts.size(); k += 2) {
        later.push_back(texts[k].c_str());
        chain.add(texts[k].c_str());
    }
    std::vector<std::string> queries = texts;
    for (const char* x : {"^w12$", "^w1$", "^w$", "^cab$", "^ws$", "^xx$", "^w3000$"}) queries.push_back(x);
    for (const std::string& x : queries)
        EXPECT_EQ(chain.anyCompatible(x.c_str()), bruteForce(later, x.c_str())) << x;
}

// A small deterministic generator for counts and choices.
struct lcg {
    uint64_t state;
    uint32_t next(uint32_t bound) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<uint32_t>((state >> 33) % bound);
    }
};

// Two stores with equal candidates: one chosen from by the array functions,
// the other through the tournament.
struct twinCandidates {
    explicit twinCandidates(size_t n, uint64_t seed) {
        lcg random{seed};
        for (size_t i = 0; i < n; ++i) {
            const std::string pattern = "^:" + std::to_string(i) + "$";
            const int32_t rr = static_cast<int32_t>(random.next(3)), wr = static_cast<int32_t>(random.next(4));
            const int32_t rw = static_cast<int32_t>(random.next(2)), ww = static_cast<int32_t>(random.next(2));
            const int32_t rn = static_cast<int32_t>(random.next(3)), wn = static_cast<int32_t>(random.next(3));
            for (int side = 0; side < 2; ++side) {
                bool isNew = false;
                candidateRule* v = stores[side]->candidateFor(fullRulePair(pattern.c_str(), "^:$"), isNew);
                v->RR = rr, v->WR = wr, v->RW = rw, v->WW = ww, v->RN = rn, v->WN = wn;
                v->number = static_cast<uint32_t>(i);
                ++v->refCount;
                arrays[side].push_back(v);
            }
        }
        numbered[0] = arrays[0];
        numbered[1] = arrays[1];
    }
    ~twinCandidates() {
        for (auto& array : arrays)
            for (candidateRule* v : array) releaseCandidate(v);
    }
    std::vector<std::string> texts(int side) const {
        std::vector<std::string> out;
        for (const candidateRule* v : arrays[side]) out.push_back(v->pattern());
        return out;
    }
    std::unique_ptr<candidateStore> stores[2] = {std::make_unique<candidateStore>(1000), std::make_unique<candidateStore>(1000)};
    std::vector<candidateRule*> arrays[2];
    std::vector<candidateRule*> numbered[2];
};

TEST(candidateTournament, choosesAndRemovesAsThePassOverTheArray) {
    for (const char* name : {"sugar", "koud", "honey", "affiksFEW2org"}) {
        competition comp = competitionNamed(name);
        ASSERT_TRUE(ranksStrictly(comp)) << name;
        twinCandidates twins(300, 7);
        candidateTournament tournament(twins.arrays[1], comp);
        lcg random{11};
        for (long first = 0; first < static_cast<long>(twins.arrays[0].size()); ++first) {
            selectCandidate(twins.arrays[0], first, comp);
            tournament.select(first);
            ASSERT_EQ(twins.texts(0), twins.texts(1)) << name << " choice " << first;
            // Counts go down as a child takes pairs, some to nothing: a few
            // candidates at a time, or many, whose matches share their paths.
            const bool many = first % 5 == 0;
            for (int k = 0; k < (many ? 60 : 6); ++k) {
                const uint32_t number = random.next(300);
                const int32_t by = many ? 2 : 1;
                for (int side = 0; side < 2; ++side) {
                    candidateRule* v = twins.numbered[side][number];
                    if (v == nullptr) continue;
                    int32_t* counts[] = {&v->RR, &v->WR, &v->RW, &v->WW};
                    for (int32_t* c : counts) *c = *c > by ? *c - by : 0;
                }
                if (twins.numbered[1][number] != nullptr) tournament.mayHaveChanged(number);
            }
            tournament.refresh();
            const long removedByArray = removeInapplicable(twins.arrays[0], first);
            const long removedByTournament = tournament.removeInapplicable(first);
            EXPECT_EQ(removedByArray, removedByTournament) << name << " after choice " << first;
            ASSERT_EQ(twins.texts(0), twins.texts(1)) << name << " after choice " << first;
            // Released candidates must not be touched again.
            for (int side = 0; side < 2; ++side) {
                std::vector<candidateRule*> present(300, nullptr);
                for (candidateRule* v : twins.arrays[side]) present[v->number] = v;
                twins.numbered[side] = present;
            }
        }
    }
}

TEST(candidateTournament, isUsedOnlyWithOrdersThatCountNothing) {
    EXPECT_FALSE(ranksStrictly(competitionNamed("affiksFEW")));  // a's counts pick the order
    EXPECT_FALSE(ranksStrictly(competitionNamed("parms0")));     // counts the deciding row
    EXPECT_TRUE(ranksStrictly(competitionNamed("sugar")));
}

// Pairs with shared starts and endings, homographs, non-ASCII words.
const char* const words =
    "walked\twalk\nwalked\twalked\ntalked\ttalk\nbiked\tbike\nbikes\tbike\nunwalked\twalk\n"
    "cats\tcat\ncats\tcats\ndogs\tdog\nzed\tz\nzed\tzed\nred\tred\nbed\tbed\nbeds\tbed\n"
    "\xc3\xa6" "bles\t\xc3\xa6" "ble\n\xc3\xb8rred\t\xc3\xb8rre\nundid\tundo\nuned\tuned\nabc\tab\n"
    "c\xe0\x82\xa9ts\tc\xc2\xa9t\n";  // an over-long form: its start is compared by code point

struct listsUnderTest {
    explicit listsUnderTest(const char* text) : pass(text) {
        // The first pairs are the right list, the rest the wrong list.
        trainingPair** tail = &right;
        int k = 0;
        for (trainingPair* p = pass.trainingList; p != nullptr;) {
            trainingPair* next = p->next;
            if (k++ == 6) tail = &wrong;
            *tail = p;
            tail = &p->next;
            *tail = nullptr;
            p = next;
        }
        pass.trainingList = nullptr;
    }
    ruleNode& node(const char* pattern, const char* replacement) {
        nodes.push_back(std::make_unique<ruleNode>(fullRulePair(pattern, replacement)));
        return *nodes.back();
    }
    trainingPair* sort(ruleNode& n) { return sortBothLists(n, right, wrong, pass.context); }
    std::vector<uint32_t> flags() const {
        std::vector<uint32_t> all;
        for (int32_t i = 0; i < pass.pairs.count; ++i) all.push_back(pass.pairs.pairs[i].flags);
        return all;
    }
    inductionPass pass;
    trainingPair* right = nullptr;
    trainingPair* wrong = nullptr;
    std::vector<std::unique_ptr<ruleNode>> nodes;
};

TEST(indexedLists, takesWhatSortPairsTakesAndKeepsTheOrderOfBothLists) {
    const char* const rules[][2] = {
        {"^c\xc2\xa9:s$", "^c\xc2\xa9:$"},  // first, while the over-long word is there
        {"^:s$", "^:$"},
        {"^:ed$", "^:$"},
        {"^zed$", "^z$"},
        {"^un:ed$", "^:$"},
        {"^:e:$", "^:$"},  // neither start nor ending: every pair is judged
        {"^\xc3\xa6:s$", "^\xc3\xa6:$"},
        {"^:d$", "^:de$"},
        {"^abc$", "^ab$"},
        {"^:$", "^:$"},
    };
    listsUnderTest plain(words);
    listsUnderTest indexed(words);
    // A walk of the whole lists first leaves every pair with neither right nor wrong.
    ruleNode& none = plain.node("^qqq:$", "^:$");
    plain.sort(none);
    indexed.sort(indexed.node("^qqq:$", "^:$"));
    indexedLists lists(indexed.right, indexed.wrong, indexed.pass.context.apply.mode);
    for (const auto& rule : rules) {
        ruleNode& a = plain.node(rule[0], rule[1]);
        ruleNode& b = indexed.node(rule[0], rule[1]);
        const trainingPair* aWrong = plain.sort(a);
        trainingPair* bWrong = nullptr;
        lists.take(b, b.pairs, bWrong, indexed.pass.context);
        EXPECT_EQ(listTexts(b.pairs), listTexts(a.pairs)) << rule[0];
        EXPECT_EQ(listTexts(bWrong), listTexts(aWrong)) << rule[0];
        plain.wrong = markReadings(plain.wrong).b;
        lists.markReadings();
        EXPECT_EQ(listTexts(lists.rightList()), listTexts(plain.right)) << rule[0];
        EXPECT_EQ(listTexts(lists.wrongList()), listTexts(plain.wrong)) << rule[0];
        EXPECT_EQ(lists.wrongEmpty(), plain.wrong == nullptr);
        EXPECT_EQ(indexed.flags(), plain.flags()) << rule[0];
    }
}

std::vector<std::string> arrayTexts(const std::vector<trainingPair*>& pairs) {
    std::vector<std::string> texts;
    for (const trainingPair* p : pairs) texts.push_back(testing::pairText(*p));
    return texts;
}

// ctest label: threads
TEST(pairArrays, takeWhatSortPairsTakesAndFollowTheLists) {
    const char* const rules[][2] = {
        {"^:s$", "^:$"}, {"^:ed$", "^:$"}, {"^zed$", "^z$"}, {"^:e:$", "^:$"}, {"^:d$", "^:de$"}, {"^:$", "^:$"},
    };
    // Lists of more than one pair are judged on the threads, shorter ones here.
    threadPool threads(3);
    parallelPass parallel(threads, 1, 1);
    listsUnderTest plain(words);
    listsUnderTest held(words);
    held.pass.context.parallel = &parallel;
    pairArrays arrays{pairsOf(held.right), pairsOf(held.wrong)};
    for (const auto& rule : rules) {
        ruleNode& a = plain.node(rule[0], rule[1]);
        ruleNode& b = held.node(rule[0], rule[1]);
        const trainingPair* aWrong = plain.sort(a);
        const trainingPair* bWrong =
            takeArrayPairs(b, held.right, held.wrong, arrays, nullptr, held.pass.context, nullptr);
        EXPECT_EQ(listTexts(b.pairs), listTexts(a.pairs)) << rule[0];
        EXPECT_EQ(listTexts(bWrong), listTexts(aWrong)) << rule[0];
        EXPECT_EQ(listTexts(held.right), listTexts(plain.right)) << rule[0];
        EXPECT_EQ(arrayTexts(arrays.right), listTexts(plain.right)) << rule[0];
        plain.wrong = markReadings(plain.wrong).b;
        held.wrong = markReadings(arrays.wrong).b;
        EXPECT_EQ(listTexts(held.wrong), listTexts(plain.wrong)) << rule[0];
        EXPECT_EQ(arrayTexts(arrays.wrong), listTexts(plain.wrong)) << rule[0];
        EXPECT_EQ(held.flags(), plain.flags()) << rule[0];
        EXPECT_EQ(held.pass.context.progress.pairsPlaced, plain.pass.context.progress.pairsPlaced);
    }
}

}  // namespace
}  // namespace brantle

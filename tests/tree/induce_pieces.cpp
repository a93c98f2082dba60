// The parts of the induction one by one: weight bands, count limits, sorting
// and counting pairs, readings set aside, the selection and the removal of
// candidates that apply to nothing any more.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "base/threadPool.h"
#include "induceFixture.h"
#include "rules/vertexPointer.h"
#include "tree/parallelInduction.h"
#include "unicode/utf8.h"

namespace brantle {
namespace {

using testing::competitionNamed;
using testing::inductionPass;
using testing::listTexts;
using strings = std::vector<std::string>;

TEST(induceBands, limitsFromTheInitialCandidateCount) {
    struct row {
        int32_t n0;
        int q1, q2, q3;
    };
    for (const row& r : {row{1000, 5, 31, 177}, row{100, 3, 10, 31}, row{5, 2, 4, 8},
                         row{0, 2, 4, 8}, row{16, 2, 4, 8}, row{17, 2, 4, 8}}) {
        const bandLimits q = computeBandLimits(r.n0);
        EXPECT_EQ(q.q1, r.q1) << r.n0;
        EXPECT_EQ(q.q2, r.q2) << r.n0;
        EXPECT_EQ(q.q3, r.q3) << r.n0;
    }
}

TEST(induceBands, offsetFollowsTheArrayLength) {
    struct row {
        int32_t n0;
        long lastN;
        int32_t offset;
    };
    const row rows[] = {
        {100, 100, 0}, {100, 31, 0}, {100, 30, 4}, {100, 10, 4}, {100, 9, 8},
        {100, 3, 8},   {100, 2, 12}, {100, 1, 12}, {5, 8, 0},    {5, 7, 4},
        {5, 4, 4},     {5, 3, 8},    {5, 2, 8},    {5, 1, 12},
    };
    for (const row& r : rows)
        EXPECT_EQ(bandOffsetFor(r.lastN, computeBandLimits(r.n0)), r.offset)
            << "N0 " << r.n0 << " lastN " << r.lastN;
}

TEST(induceBoundedCounting, limitsShareTheThresholdBetweenTheLists) {
    struct row {
        long wrong, right;
        int32_t threshold;
        long wrongLimit, rightLimit;
    };
    const row rows[] = {
        {3, 1, 4, -1, -1},                 // exactly the threshold: no bound
        {0, 4, 4, -1, -1},
        {3, 2, 4, 3, 1},                   // 3 * 4 / 5 = 2.4, rounded up
        {2, 3, 4, 2, 2},                   // 1.6 -> 2
        {0, 5, 4, 0, 4},
        {10, 0, 4, 4, 0},
        {1, 1000000, 1000000, 1, 999999},  // a lone wrong pair is still counted
        {500000, 1500000, 1000000, 250000, 750000},
    };
    for (const row& r : rows) {
        const countLimits l = boundedLimits(r.wrong, r.right, r.threshold);
        EXPECT_EQ(l.wrongLimit, r.wrongLimit) << r.wrong << " " << r.right;
        EXPECT_EQ(l.rightLimit, r.rightLimit) << r.wrong << " " << r.right;
        EXPECT_EQ(l.bounded(), r.wrongLimit >= 0);
    }
}

// A pass's pairs without a tree, and rules made in the pass's store.
class inducePieces : public ::testing::Test {
protected:
    inducePieces()
        : pass("walked\twalk\njumped\tjumped\ncat\tcat\nplayed\tplays\nfed\tf\n"
               "dog\tdog\nzed\tz\nzed\tzed\nbiked\tbiked\n") {}

    // A candidate of the store, numbered in the order of first request.
    candidateRule* rule(const char* pattern, const char* replacement) {
        bool isNew = false;
        candidateRule* v = pass.store->candidateFor(fullRulePair(pattern, replacement), isNew);
        if (isNew) {
            v->number = static_cast<uint32_t>(numbered.size());
            numbered.push_back(v);
        }
        return v;
    }
    trainingPair& p(const char* word, const char* lemma) { return pass.pair(word, lemma); }

    // Links the pairs into one list in the order given.
    static trainingPair* chain(std::initializer_list<trainingPair*> pairs) {
        trainingPair* head = nullptr;
        trainingPair** tail = &head;
        for (trainingPair* q : pairs) {
            *tail = q;
            tail = &q->next;
        }
        *tail = nullptr;
        return head;
    }
    // The candidates the pair's links lead to, in order.
    std::vector<candidateRule*> linked(const trainingPair& pair) {
        std::vector<candidateRule*> found;
        for (uint32_t k = 0; k < pair.linkCount; ++k) found.push_back(numbered[pair.vertexPointers[k].candidate()]);
        return found;
    }
    std::vector<uint8_t> linkFlags(const trainingPair& pair, const candidateRule* v) {
        std::vector<uint8_t> flags;
        for (uint32_t k = 0; k < pair.linkCount; ++k)
            if (numbered[pair.vertexPointers[k].candidate()] == v) flags.push_back(pair.vertexPointers[k].flags());
        return flags;
    }

    inductionPass pass;
    std::vector<candidateRule*> numbered;  // the candidates of rule() by their numbers
    nodeLinks links;                // where the counts put their links
};

TEST_F(inducePieces, sortPairsAppendsInOrderAndKeepsMasksOfApplyingRules) {
    candidateRule* ed = rule("^:ed$", "^:$");
    ruleNode node(*ed);
    trainingPair& cat = p("cat", "cat");
    cat.matchMask = "===";
    cat.hasMatchMask = true;
    trainingPair& dog = p("dog", "dog");
    trainingPair* notApplicable = &dog;  // lists that already hold a pair
    trainingPair** naTail = &dog.next;
    dog.next = nullptr;
    trainingPair* wrong = nullptr;
    trainingPair** wrongTail = &wrong;
    trainingPair** rightTail = &node.pairs;

    sortPairs(node, chain({&p("walked", "walk"), &p("jumped", "jumped"), &cat, &p("played", "plays"), &p("fed", "f")}),
              naTail, wrongTail, rightTail, pass.context);
    EXPECT_EQ(listTexts(node.pairs), (strings{"walked\twalk", "fed\tf"}));
    EXPECT_EQ(listTexts(wrong), (strings{"jumped\tjumped", "played\tplays"}));
    EXPECT_EQ(listTexts(notApplicable), (strings{"dog\tdog", "cat\tcat"}));
    EXPECT_EQ(rightTail, &p("fed", "f").next);
    EXPECT_EQ(p("walked", "walk").matchMask, "====##");
    EXPECT_TRUE(p("played", "plays").hasMatchMask);
    EXPECT_EQ(p("played", "plays").matchMask, "====##");
    EXPECT_EQ(cat.matchMask, "===");  // not applicable: the old mask stays
    EXPECT_EQ(p("walked", "walk").flags & (trainingPair::right | trainingPair::wrong), trainingPair::right);
    EXPECT_EQ(p("jumped", "jumped").flags & (trainingPair::right | trainingPair::wrong), trainingPair::wrong);
    EXPECT_EQ(cat.flags & (trainingPair::right | trainingPair::wrong), 0u);
}

TEST_F(inducePieces, countCandidateLinksEveryCountedPairOnce) {
    candidateRule* ed = rule("^:ed$", "^:$");
    // Pairs whose homograph sibling is right: their wrong results count nowhere.
    trainingPair& zed = p("zed", "zed");
    trainingPair& biked = p("biked", "biked");
    zed.flags |= trainingPair::siblingRight;
    biked.flags |= trainingPair::siblingRight;
    trainingPair* wrong = chain({&p("walked", "walk"), &p("played", "plays"), &p("cat", "cat"), &zed});
    trainingPair* right = chain({&p("fed", "f"), &p("jumped", "jumped"), &p("dog", "dog"), &p("zed", "z"), &biked});
    ed->RN = 99;
    const int32_t linksBefore = pass.links.live();
    countCandidate(*ed, wrong, -1, right, -1, links, pass.context);

    EXPECT_EQ(ed->WR, 1);  // walked
    EXPECT_EQ(ed->WW, 1);  // played
    EXPECT_EQ(ed->WN, 1);  // cat
    EXPECT_EQ(ed->RR, 2);  // fed, zed/z
    EXPECT_EQ(ed->RW, 1);  // jumped
    EXPECT_EQ(ed->RN, 1);  // dog
    EXPECT_EQ(pass.links.live() - linksBefore, 5);
    using vp = vertexPointer;
    EXPECT_EQ(linkFlags(p("walked", "walk"), ed), (std::vector<uint8_t>{vp::candidateRight}));
    EXPECT_EQ(linkFlags(p("played", "plays"), ed), (std::vector<uint8_t>{0}));
    EXPECT_TRUE(linkFlags(p("cat", "cat"), ed).empty());
    EXPECT_EQ(linkFlags(p("fed", "f"), ed), (std::vector<uint8_t>{vp::wasRight | vp::candidateRight}));
    EXPECT_EQ(linkFlags(p("jumped", "jumped"), ed), (std::vector<uint8_t>{vp::wasRight}));
    EXPECT_TRUE(linkFlags(zed, ed).empty());
    EXPECT_TRUE(linkFlags(biked, ed).empty());
    EXPECT_TRUE(linkFlags(p("dog", "dog"), ed).empty());

    // New links go behind the old ones.
    candidateRule* d = rule("^:d$", "^:$");
    countCandidate(*d, wrong, -1, nullptr, -1, links, pass.context);
    EXPECT_EQ(linked(p("walked", "walk")), (std::vector<candidateRule*>{ed, d}));

    // Removing the links gives exactly the counts back.
    removeVertexPointersOfList(wrong, pass.links, numbered.data());
    removeVertexPointersOfList(right, pass.links, numbered.data());
    EXPECT_EQ(ed->RR + ed->RW + ed->WR + ed->WW, 0);
    EXPECT_EQ(d->RR + d->RW + d->WR + d->WW, 0);
    EXPECT_EQ(pass.links.live(), linksBefore);
}

TEST_F(inducePieces, countCandidateStopsAtTheLimits) {
    candidateRule* ed = rule("^:ed$", "^:$");
    trainingPair* wrong = chain({&p("walked", "walk"), &p("played", "plays"), &p("cat", "cat")});
    trainingPair* right = chain({&p("fed", "f"), &p("jumped", "jumped")});
    countCandidate(*ed, wrong, 2, right, 0, links, pass.context);
    EXPECT_EQ(ed->WR, 1);
    EXPECT_EQ(ed->WW, 1);
    EXPECT_EQ(ed->WN + ed->RR + ed->RW + ed->RN, 0);
    EXPECT_EQ(p("cat", "cat").linkCount, 0u);
    EXPECT_EQ(p("fed", "f").linkCount, 0u);
    countCandidate(*ed, wrong, 0, right, 1, links, pass.context);
    EXPECT_EQ(ed->RR, 1);
    EXPECT_EQ(ed->WR + ed->WW + ed->WN + ed->RW + ed->RN, 0);
}

// A rule whose texts are used exactly as given.
class rawRule : public rulePair {
public:
    rawRule(const char* p, const char* r) : p_(p), r_(r) {}
    const char* pattern() const override { return p_; }
    const char* replacement() const override { return r_; }

private:
    const char* p_;
    const char* r_;
};

// Counting all candidates at once visits the pairs in another order than
// counting them one by one; what it leaves behind must be the same.
// ctest label: threads
TEST(induceCounting, allCandidatesAtOnceEqualOneAfterTheOther) {
    std::string text;
    for (int i = 0; i < 150; ++i) {
        char lines[128];
        std::snprintf(lines, sizeof lines, "w%ded\tw%d\nw%ds\tw%ds\nw%dice\tw%douse\n", i, i, i, i, i, i);
        text.append(lines);
        if (i % 10 == 0) {  // a homograph
            std::snprintf(lines, sizeof lines, "w%ds\tw%d\n", i, i);
            text.append(lines);
        }
    }
    text.append("gr\xc3\xbc\xc3\x9f" "ed\tgr\xc3\xbc\xc3\x9f\ncopy\xe0\x82\xa9s\tcopy\xc2\xa9\n");
    // Texts that training leaves out, where a segment search can stop inside the word.
    text.append("xed$yz\tx\nxed:yz\tx\n");
    using ruleList = std::vector<std::pair<const char*, const char*>>;
    // Rules that fail on most words, before or after one that applies to all:
    // the pair's last judgement is then a failure or a success.
    ruleList ruleLists[] = {
        {{"^:ed$", "^:$"}, {"^:s$", "^:$"}, {"^:d$", "^:$"}, {"^:ice$", "^:ouse$"}, {"^w1:$", "^w1:$"},
         {"^:$", "^:$"}},
        {{"^:$", "^:$"}, {"^:ed$", "^:$"}, {"^:\xc2\xa9s$", "^:\xc2\xa9$"}, {"^w1:$", "^w1:$"},
         {"^gr\xc3\xbc:$", "^gr\xc3\xbc:$"}, {"^copy\xc2\xa9:$", "^:$"}, {"^:ice$", "^:ouse$"}},
        // Only the first reads a Latin-1 word far enough to end UTF-8 mode.
        {{"^:e:s$", "^::$"}, {"^w1:$", "^w1:$"}, {"^:ice$", "^:ouse$"}},
        {},  // many candidates with shared starts and endings, below
    };
    std::vector<std::pair<std::string, std::string>> many;
    for (const char* head : {"", "w", "w1", "w12", "w\xc3\xbc"})
        for (const char* ending : {"", "d", "ed", "s", "es", "ice", "ce", "0ed", "10ed", "1s"}) {
            many.emplace_back(std::string("^") + head + ":" + ending + "$", std::string("^") + head + ":$");
            many.emplace_back(std::string("^") + head + ":" + ending + "$", "^:x$");
        }
    for (const char* middle : {"1", "12", "e", "ic"}) many.emplace_back(std::string("^:") + middle + ":$", "^::$");
    // Whole words: the start runs into the '$' behind the word. Without a
    // leading '^' the ending may reach back over the '^' before it.
    many.emplace_back("^w1ed$", "^w1$");
    many.emplace_back("^w12s$", "^w12s$");
    many.emplace_back(":^w1ed$", ":^w1$");
    for (const auto& r : many) ruleLists[3].emplace_back(r.first.c_str(), r.second.c_str());
    struct counted {
        inductionPass pass;
        std::vector<candidateRule*> candidates;
        trainingPair* wrong = nullptr;
        trainingPair* right = nullptr;
        nodeLinks links;
        counted(const std::string& t, const ruleList& rules) : pass(t) {
            bool isNew = false;
            for (auto& r : rules) {
                // Texts that begin with ':' are taken as they are, not as short notation.
                if (r.first[0] == ':')
                    candidates.push_back(pass.store->candidateFor(rawRule(r.first, r.second), isNew));
                else
                    candidates.push_back(pass.store->candidateFor(fullRulePair(r.first, r.second), isNew));
                candidates.back()->number = static_cast<uint32_t>(candidates.size() - 1);
            }
            trainingPair** wrongTail = &wrong;
            trainingPair** rightTail = &right;
            for (int32_t i = 0; i < pass.pairs.count; ++i) {
                trainingPair& q = pass.pairs.pairs[i];
                if (i % 7 == 3) q.flags |= trainingPair::siblingRight;
                trainingPair**& tail = i % 3 == 1 ? rightTail : wrongTail;
                *tail = &q;
                tail = &q.next;
            }
            *wrongTail = *rightTail = nullptr;
        }
        // Per pair: flags, then (candidate index, link flags) from the head.
        std::vector<std::vector<int>> state() const {
            std::vector<std::vector<int>> s;
            for (int32_t i = 0; i < pass.pairs.count; ++i) {
                const trainingPair& q = pass.pairs.pairs[i];
                std::vector<int> row{static_cast<int>(q.flags)};
                for (uint32_t k = 0; k < q.linkCount; ++k) {
                    row.push_back(static_cast<int>(q.vertexPointers[k].candidate()));
                    row.push_back(q.vertexPointers[k].flags());
                }
                s.push_back(row);
            }
            for (const candidateRule* v : candidates) s.push_back({v->RR, v->RW, v->WR, v->WW, v->RN, v->WN});
            return s;
        }
    };
    struct limits {
        long first, wrong, right;
    };
    // A Latin-1 word first, which makes the list's mode single bytes; both
    // lists are counted in both modes.
    const std::string texts[] = {text, "gr\xfc\xdf" "ed\tgr\xfc\xdf\n" + text};
    // All at once on one thread, and with threads: lists of more than one
    // pair in shares, or every list here as too short to share.
    threadPool threads(3);
    parallelPass inShares(threads, 1, 1), tooShort(threads, 1, size_t{1} << 30);
    for (parallelPass* parallel : {static_cast<parallelPass*>(nullptr), &inShares, &tooShort}) {
        for (const std::string& t : texts)
            for (const textMode mode : {textMode::utf8, textMode::bytes})
                for (const ruleList& rules : ruleLists)
                    for (const limits& l : {limits{0, -1, -1}, limits{2, 130, 45}, limits{1, 0, 7}}) {
                        counted oneByOne(t, rules), atOnce(t, rules);
                        oneByOne.pass.context.apply.mode = atOnce.pass.context.apply.mode = mode;
                        atOnce.pass.context.parallel = parallel;
                        for (size_t c = static_cast<size_t>(l.first); c < oneByOne.candidates.size(); ++c)
                            countCandidate(*oneByOne.candidates[c], oneByOne.wrong, l.wrong, oneByOne.right, l.right,
                                           oneByOne.links, oneByOne.pass.context);
                        countCandidates(atOnce.candidates, l.first, atOnce.wrong, l.wrong, atOnce.right, l.right, false,
                                        atOnce.links, atOnce.pass.context);
                        EXPECT_EQ(atOnce.state(), oneByOne.state())
                            << rules[0].first << " " << l.first << " " << l.wrong << " " << l.right;
                    }
    }
}

TEST_F(inducePieces, recountAfterBoundedCountLeavesOneLinkPerCandidate) {
    candidateRule* chosen = rule("^:og$", "^:$");
    candidateRule* ed = rule("^:ed$", "^:$");
    candidateRule* d = rule("^:d$", "^:$");
    std::vector<candidateRule*> candidates{chosen, ed, d};
    trainingPair* wrong = chain({&p("walked", "walk"), &p("played", "plays"), &p("zed", "z")});
    trainingPair* right = chain({&p("fed", "f"), &p("jumped", "jumped"), &p("cat", "cat")});
    for (size_t s = 1; s < candidates.size(); ++s) countCandidate(*candidates[s], wrong, 2, right, 1, links, pass.context);

    recountUnbounded(candidates, 1, numbered, wrong, right, links, pass.context);
    for (trainingPair* list : {wrong, right})
        for (trainingPair* q = list; q != nullptr; q = q->next)
            for (candidateRule* v : {ed, d}) {
                ruleOutput out;
                const bool applies = applyRule(*v, q->word, q->wordLength, out, pass.context.apply);
                EXPECT_EQ(linkFlags(*q, v).size(), applies ? 1u : 0u) << testing::pairText(*q) << " " << v->pattern();
            }
    EXPECT_EQ(ed->WR, 2);
    EXPECT_EQ(ed->WW, 1);
    EXPECT_EQ(ed->RR, 1);
    EXPECT_EQ(ed->RW, 1);
    EXPECT_EQ(ed->RN, 1);
    EXPECT_EQ(pass.links.live(), 10);  // ed: 5 pairs, d: the same 5
    removeVertexPointersOfList(wrong, pass.links, numbered.data());
    removeVertexPointersOfList(right, pass.links, numbered.data());
    for (candidateRule* v : {ed, d}) EXPECT_EQ(v->RR | v->RW | v->WR | v->WW, 0) << v->pattern();
}

TEST_F(inducePieces, markReadingsSetsAsideReadingsWithARightSibling) {
    // Rings: zed/z - zed/zed; p, q, r of "d"; "cat" and "dog" alone.
    inductionPass rings("d\tp\nd\tq\nd\tr\nzed\tz\nzed\tzed\ncat\tcat\ndog\tdog\n");
    trainingPair& dp = rings.pair("d", "p");
    trainingPair& dq = rings.pair("d", "q");
    trainingPair& dr = rings.pair("d", "r");
    trainingPair& z = rings.pair("zed", "z");
    trainingPair& zed = rings.pair("zed", "zed");
    trainingPair& cat = rings.pair("cat", "cat");
    ASSERT_EQ(dp.alternative, &dq);
    ASSERT_EQ(dq.alternative, &dr);
    dr.flags |= trainingPair::right | trainingPair::pending;  // found two steps round the ring
    z.flags |= trainingPair::siblingRight;                    // stale: zed/zed is not right now
    zed.flags |= trainingPair::wrong;
    cat.flags |= trainingPair::wrong | trainingPair::siblingRight;  // alone: untouched

    trainingPair* list = chain({&dp, &cat, &z, &dq});
    const markedReadings m = markReadings(list);
    EXPECT_EQ(listTexts(m.a), (strings{"d\tq", "d\tp"}));
    EXPECT_EQ(m.aLast, &dp);
    EXPECT_EQ(listTexts(m.b), (strings{"zed\tz", "cat\tcat"}));
    const uint32_t setAside = trainingPair::siblingRight | trainingPair::pending;
    EXPECT_EQ(dp.flags & setAside, setAside);
    EXPECT_EQ(dq.flags & setAside, setAside);
    EXPECT_EQ(dr.flags & trainingPair::pending, 0u);
    EXPECT_EQ(z.flags & setAside, trainingPair::pending);
    EXPECT_EQ(cat.flags, trainingPair::wrong | trainingPair::siblingRight);

    const markedReadings none = markReadings(nullptr);
    EXPECT_EQ(none.a, nullptr);
    EXPECT_EQ(none.aLast, nullptr);
    EXPECT_EQ(none.b, nullptr);
}

// Candidates with hand-set counts, held by a candidate array.
class induceCandidates : public ::testing::Test {
protected:
    candidateRule* candidate(const char* pattern, int32_t wr, int32_t rr = 0) {
        bool isNew = false;
        candidateRule* v = store.candidateFor(fullRulePair(pattern, "^:$"), isNew);
        v->WR = wr;
        v->RR = rr;
        ++v->refCount;
        return v;
    }
    ~induceCandidates() override {
        for (candidateRule* v : held) releaseCandidate(v);
    }
    candidateStore store{1000};
    std::vector<candidateRule*> held;
};

TEST_F(induceCandidates, selectionSwapsTheChallengerToTheFrontAndKeepsTiesInOrder) {
    competition comp = testing::competitionNamed("sugar");
    candidateRule* a = candidate("^:a$", 1);
    candidateRule* b = candidate("^:b$", 1);
    candidateRule* c = candidate("^:c$", 3);
    candidateRule* d = candidate("^:d$", 3);
    std::vector<candidateRule*> array{a, b, c, d};
    held = array;
    selectCandidate(array, 0, comp);
    EXPECT_EQ(array, (std::vector<candidateRule*>{c, b, a, d}));
    selectCandidate(array, 1, comp);  // b and a tie: b stays in front, then d wins
    EXPECT_EQ(array, (std::vector<candidateRule*>{c, d, a, b}));
    selectCandidate(array, 3, comp);  // a single candidate left
    EXPECT_EQ(array, (std::vector<candidateRule*>{c, d, a, b}));
}

int challengerAlwaysFirst(const candidateRule&, const candidateRule&) { return 1; }

TEST_F(induceCandidates, selectionAsksCompAboutTheCurrentBestFirst) {
    competition comp;
    comp.fixed = challengerAlwaysFirst;
    candidateRule* a = candidate("^:a$", 0);
    candidateRule* b = candidate("^:b$", 0);
    candidateRule* c = candidate("^:c$", 0);
    candidateRule* d = candidate("^:d$", 0);
    std::vector<candidateRule*> array{a, b, c, d};
    held = array;
    selectCandidate(array, 0, comp);
    EXPECT_EQ(array, (std::vector<candidateRule*>{d, a, b, c}));
}

TEST_F(induceCandidates, removalFillsEachSlotWithTheLastEntry) {
    candidateRule* chosen = candidate("^:c$", 0);  // index first: never examined
    candidateRule* x = candidate("^:x$", 0);
    candidateRule* y = candidate("^:y$", 0, 1);
    candidateRule* z = candidate("^:z$", 0);
    candidateRule* w = candidate("^:w$", 0);
    x->RN = 5;  // counts without links do not keep a candidate
    x->WN = 3;
    std::vector<candidateRule*> array{chosen, x, y, z, w};
    const int32_t candidates = VertexCount;
    EXPECT_EQ(removeInapplicable(array, 0), 2);
    EXPECT_EQ(array, (std::vector<candidateRule*>{chosen, w, y}));  // w moved in, not examined yet
    EXPECT_EQ(VertexCount, candidates - 2);
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(removeInapplicable(array, 0), 1);
    EXPECT_EQ(array, (std::vector<candidateRule*>{chosen, y}));
    EXPECT_EQ(removeInapplicable(array, 1), 0);  // nothing after the chosen ones
    held = array;
}

}  // namespace
}  // namespace brantle

#include "data/trainingPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/counters.h"
#include "base/settings.h"
#include "base/threadPool.h"
#include "dataFixture.h"
#include "rules/rulePair.h"
#include "rules/store.h"
#include "rules/vertexPointer.h"

namespace brantle::testing {
namespace {

// ---------------------------------------------------------------- the record

TEST(TrainingPairRecord, CounterFollowsEveryElementOfTheArray) {
    // The counter is shared by the whole program, so the test measures the change from here and
    // does not expect zero.
    const int32_t before = TrainingPairCount;
    {
        auto pairs = std::make_unique<trainingPair[]>(3);
        EXPECT_EQ(TrainingPairCount, before + 3);
        // A pair without other readings is a ring of one: alternative points to the pair itself,
        // not to null.
        EXPECT_EQ(pairs[1].alternative, &pairs[1]);
        EXPECT_EQ(pairs[1].vertexPointers, nullptr);
        EXPECT_EQ(pairs[1].linkCount, 0u);
        EXPECT_EQ(pairs[1].next, nullptr);
    }
    EXPECT_EQ(TrainingPairCount, before);
}

class VertexPointerRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        v.RR = v.RW = v.WR = v.WW = 10;
        v.RN = v.WN = 10;
    }
    // One link of each kind to v, and the extra ones given.
    void linkAllKinds(trainingPair& pair, std::vector<uint8_t> extra = {}) {
        std::vector<uint8_t> kinds = {vertexPointer::wasRight | vertexPointer::candidateRight, vertexPointer::wasRight,
                                      vertexPointer::candidateRight, 0};
        kinds.insert(kinds.end(), extra.begin(), extra.end());
        pair.vertexPointers = arena.carve(kinds.size());
        for (size_t k = 0; k < kinds.size(); ++k) pair.vertexPointers[k] = vertexPointer::make(0, kinds[k]);
        pair.linkCount = static_cast<uint32_t>(kinds.size());
        pool.handedOut(kinds.size());
    }
    candidateStore store{2};
    bool isNew = false;
    candidateRule& v = *store.candidateFor(fullRulePair(), isNew);
    candidateRule* const numbered[1] = {&v};  // v is candidate 0
    linkArena arena;
    vertexPointerPool pool;
};

TEST_F(VertexPointerRemoval, GivesBackExactlyTheCountsTheBitsName) {
    trainingPair pair;
    // The fifth link repeats the wasRight kind, so one counter must fall further than the rest: RW
    // goes from 10 to 8, while RR, WR and WW go to 9.
    linkAllKinds(pair, {vertexPointer::wasRight});
    // Taken after linking, so the five records are already in this number.
    const int32_t nodes = pool.live();
    removeVertexPointers(pair, pool, numbered);
    EXPECT_EQ(pair.linkCount, 0u);
    EXPECT_EQ(pool.live(), nodes - 5);
    EXPECT_EQ(v.RR, 9);
    EXPECT_EQ(v.RW, 8);
    EXPECT_EQ(v.WR, 9);
    EXPECT_EQ(v.WW, 9);
    // No link bits stand for RN and WN, so removal has to leave both at 10.
    EXPECT_EQ(v.RN, 10);
    EXPECT_EQ(v.WN, 10);
}

// Dropping reads neither the records nor the candidates: the arena of the
// node that made them may be gone (under AddressSanitizer a read would stop
// the test).
TEST_F(VertexPointerRemoval, DroppingKeepsTheCountsAndReadsNoRecord) {
    trainingPair pair;
    const int32_t nodes = pool.live();
    {
        // The arena ends with this block while the pair lives on, so its vertexPointers is
        // dangling when the links are dropped. Only the pointer and linkCount can still be used.
        linkArena nodeArena;
        pair.vertexPointers = nodeArena.carve(3);
        for (int k = 0; k < 3; ++k) pair.vertexPointers[k] = vertexPointer::make(0, 0);
        pair.linkCount = 3;
        pool.handedOut(3);
    }
    dropVertexPointers(pair, pool);
    EXPECT_EQ(pair.linkCount, 0u);
    EXPECT_EQ(pair.vertexPointers, nullptr);
    // The count alone settles the pool: 3 records were added and linkCount, still 3, takes them
    // off again.
    EXPECT_EQ(pool.live(), nodes);
    // Four counters of 10 each: none was touched.
    EXPECT_EQ(v.RR + v.RW + v.WR + v.WW, 40);
}

TEST_F(VertexPointerRemoval, ListFormEmptiesEveryPairOfTheList) {
    const int32_t nodes = pool.live();
    {
        auto pairs = std::make_unique<trainingPair[]>(3);
        // Twelve records in all, four for each pair, and three of them count in v.WW.
        for (int i = 0; i < 3; ++i) linkAllKinds(pairs[i]);
        pairs[0].next = &pairs[1];  // pairs[2] is not in the list
        removeVertexPointersOfList(&pairs[0], pool, numbered);
        EXPECT_EQ(pairs[0].linkCount, 0u);
        EXPECT_EQ(pairs[1].linkCount, 0u);
        EXPECT_EQ(pairs[2].linkCount, 4u);
        // Two of the three pairs are in the list, so WW falls from 10 to 8 and eight of the twelve
        // records go back, which leaves the 4 of pairs[2].
        EXPECT_EQ(v.WW, 8);
        EXPECT_EQ(pool.live(), nodes + 4);
    }
    // A pair that dies leaves its records to the pool and the counts alone:
    // the candidates may be gone when pairs die.
    EXPECT_EQ(pool.live(), nodes + 4);
    EXPECT_EQ(v.WW, 8);
}

// ---------------------------------------------------------------- makePairs

class MakePairsTest : public InTempDir {};

struct Expected {
    std::string word;
    std::optional<std::string> lemma;  // nullopt: no lemma field
};

// The character at position i of columns tells what field i of the line is: 1 for the full form, 2
// for the lemma, and other marks for fields to ignore. With "312" the line a, b has an ignored
// field a and the full form b. The lemma would be a third field, so the pair has none.
struct MakeCase {
    const char* name;
    std::string bytes;
    const char* columns;
    std::vector<Expected> pairs;
};

// n tab-separated fields f1 .. fn.
std::string fields(int n) {
    std::string s;
    // The inner parentheses make the right side a std::string first. Without them two character
    // pointers would be added, which does not compile.
    for (int i = 1; i <= n; ++i) s += (i > 1 ? "\t" : "") + ("f" + std::to_string(i));
    return s;
}

TEST_F(MakePairsTest, CutsFieldsByTheColumnMarks) {
    // A missing lemma and an empty one are different results: nullopt when the line has no such
    // field, "" when the field is there but empty or trimmed away. The full form decides whether
    // there is a pair at all. Strings with a zero byte are given their length, since a plain
    // literal would end at that byte.
    const std::vector<MakeCase> cases = {
        {"carriage return removed from the lemma", "walked\twalk\r\n", "123", {{"walked", "walk"}}},
        {"line-end carriage return not in the full form", "walk\twalked\r\n", "21", {{"walked", "walk"}}},
        {"full form not trimmed otherwise", "walk\twalked \r\n", "21", {{"walked ", "walk"}}},
        {"inner carriage return kept", "walk\twalk\red\n", "21", {{"walk\red", "walk"}}},
        {"byte-order mark before the first field", "\xEF\xBB\xBFwalk\twalked\r\nx\t\xEF\xBB\xBFy\n", "21",
         {{"walked", "walk"}, {"\xEF\xBB\xBFy", "x"}}},
        {"line of a mark alone", "\xEF\xBB\xBF\t\n", "12", {{"", ""}}},
        {"lemma column missing", "a\tb\n", "312", {{"b", std::nullopt}}},
        {"empty full form", "\tx\n", "12", {{"", "x"}}},
        {"lemma trimmed to nothing", "a\t \r\t\n", "12", {{"a", ""}}},
        {"later field wins", "x\ty\tz\n", "121", {{"z", "y"}}},
        {"full form column beyond the line", "a\tb\n", "0001", {}},
        {"no columns given", "a\tb\n", "", {}},
        {"non-data line between", "a\tb\nno tab here\nc\td\n", "12", {{"a", "b"}, {"c", "d"}}},
        {"18th field holds the rest", fields(20) + "\n", "200000000000000001", {{"f18\tf19\tf20", "f1"}}},
        {"no 19th field", fields(20) + "\n", "1000000000000000002", {{"f1", std::nullopt}}},
        {"18th field lemma trimmed of tabs", fields(17) + "\tL\t\t \r\n", "100000000000000002", {{"f1", "L"}}},
        {"zero byte kept", std::string("a\0b\tc\n", 6), "12", {{std::string("a\0b", 3), "c"}}},
    };
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = pairsOf(c.bytes, c.columns);
        // The array has room for one pair per data line, even if fewer are made: where the full
        // form column lies beyond the line, capacity is 1 and the count 0.
        EXPECT_EQ(p.pairs.capacity, p.list->lineCount);
        // Stops the test here on a mismatch, because the loop below indexes the pairs by the
        // expected number.
        ASSERT_EQ(p.count(), static_cast<int32_t>(c.pairs.size()));
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            const trainingPair& pair = p[static_cast<int>(i)];
            EXPECT_EQ(wordOf(pair), c.pairs[i].word);
            ASSERT_EQ(pair.lemma != nullptr, c.pairs[i].lemma.has_value());
            if (pair.lemma) {
                EXPECT_EQ(lemmaOf(pair), *c.pairs[i].lemma);
            }
            // Cutting leaves a pair unmarked and alone in its ring; marks and rings come only from
            // classification.
            EXPECT_EQ(pair.flags, 0u);
            EXPECT_EQ(pair.alternative, &pair);
            // Pairs point into the buffer rather than holding copies.
            EXPECT_GE(pair.word, p.list->buffer.data());
            // This holds for an empty full form too: it has length 0 but still points into the
            // buffer.
            EXPECT_LE(pair.word + pair.wordLength, p.list->end);
        }
    }
}

// ------------------------------------------------------------ classifyPairs

class ClassifyTest : public InTempDir {
protected:
    // Classifies and returns the listing.
    std::string classify(Pairs& p) {
        FILE* listing = tmpfile();
        classifyInRun(p.pairs.pairs.get(), p.count(), listing);
        // Read before closing, since a tmpfile is deleted when it is closed.
        std::string text = contents(listing);
        fclose(listing);
        return text;
    }
};

// A repeated pair carries both bits. A pair left out for its text carries skip alone, so the two
// cases can be told apart.
constexpr uint32_t skipAndDuplicate = trainingPair::skip | trainingPair::duplicate;

TEST_F(ClassifyTest, DuplicatesSpacesAndATwoReadingRing) {
    // The third line repeats the first and is marked a duplicate, and "b c" is skipped for its
    // space. That leaves the readings x and y, which point at each other. The listing prefixes the
    // readings after the first with HOMOGRAPH:, while allFile.txt marks both as ambiguous.
    auto p = pairsOf("a\tx\na\ty\na\tx\nb c\td\n");
    EXPECT_EQ(classify(p), "a\tx\nHOMOGRAPH:a\ty\n");
    EXPECT_EQ(p[0].flags, uint32_t{trainingPair::ambiguous});
    EXPECT_EQ(p[1].flags, uint32_t{trainingPair::ambiguous});
    EXPECT_EQ(p[2].flags, skipAndDuplicate);
    EXPECT_EQ(p[3].flags, uint32_t{trainingPair::skip});
    EXPECT_EQ(p[0].alternative, &p[1]);
    EXPECT_EQ(p[1].alternative, &p[0]);
    EXPECT_EQ(p[2].alternative, &p[2]);
    EXPECT_EQ(p[3].alternative, &p[3]);
    EXPECT_EQ(readFile("allFile.txt"), "a\tx ambiguous\na\ty ambiguous\n");
}

TEST_F(ClassifyTest, RingRunsThroughTheReadingsInSortedOrder) {
    // Lemmas are sorted by length before bytes, so z comes ahead of yy although plain byte order
    // would put yy first. The last reading closes the ring by pointing back to the first.
    auto p = pairsOf("w\tx\nw\tyy\nw\tz\nv\tv\n");
    EXPECT_EQ(classify(p), "v\tv\nw\tx\nHOMOGRAPH:w\tz\nHOMOGRAPH:w\tyy\n");
    EXPECT_EQ(p[0].alternative, &p[2]);  // x -> z
    EXPECT_EQ(p[2].alternative, &p[1]);  // z -> yy
    EXPECT_EQ(p[1].alternative, &p[0]);  // yy -> x
    EXPECT_EQ(p[3].alternative, &p[3]);
    EXPECT_EQ(p[3].flags, 0u);
    EXPECT_EQ(readFile("allFile.txt"), "v\tv\nw\tx ambiguous\nw\tz ambiguous\nw\tyy ambiguous\n");
}

TEST_F(ClassifyTest, SortsByLengthThenUnsignedBytes) {
    // Length is counted in bytes, so the two-byte \xC3\xA9 is sorted among the two-letter words.
    // Its first byte, 0xC3, is above 'b' only when compared unsigned; as a negative char it would
    // come first. The empty lemma precedes 5 in the group of ab.
    auto p = pairsOf("bb\t1\n\xC3\xA9\t2\na\t3\nz\t4\nab\t5\nab\t\n");
    EXPECT_EQ(classify(p), "a\t3\nz\t4\nab\t\nHOMOGRAPH:ab\t5\nbb\t1\n\xC3\xA9\t2\n");
}

TEST_F(ClassifyTest, FirstOfIdenticalPairsInFileOrderStaysTrainable) {
    // Many identical pairs among others, so that an unstable sort would
    // almost surely move a later copy to the front.
    std::string bytes;
    std::vector<int> copies;
    for (int i = 0; i < 300; ++i) {
        // Gives 100 identical pairs, at 1, 4, 7 and so on up to 298.
        if (i % 3 == 1) {
            copies.push_back(i);
            bytes += "same\tlemma\n";
        } else {
            // The number in the lemma is different for each line, so none of these can be a
            // duplicate, though they share seven full forms.
            bytes += "w" + std::to_string(i % 7) + "\tl" + std::to_string(i) + "\n";
        }
    }
    auto p = pairsOf(bytes);
    classify(p);
    // Every line gives one pair, so the line number is also the pair's index, and copies[0] is the
    // earliest copy.
    EXPECT_TRUE(p[copies[0]].trainable());
    for (size_t k = 1; k < copies.size(); ++k) EXPECT_EQ(p[copies[k]].flags, skipAndDuplicate) << copies[k];
}

// The sorted order is the full forms' length, then their bytes unsigned,
// then the lemmas' likewise, on one thread and in shares on threads: forms
// of one length that share their first bytes or differ only after them,
// bytes above 0x7F, forms shorter than those first bytes.
// ctest label: threads
TEST_F(ClassifyTest, SortsByLengthThenBytes) {
    std::mt19937 random(17);
    const char alphabet[] = {'a', 'b', '\x7f', '\x80', '\xc3', '\xff'};
    std::vector<std::pair<std::string, std::string>> texts;
    std::string bytes;
    std::set<std::string> forms;
    while (texts.size() < 70000) {
        std::string form(1 + random() % 10, 'a');
        for (size_t k = 0; k < form.size(); ++k)
            form[k] = k < 4 && random() % 4 != 0 ? 'a' : alphabet[random() % sizeof alphabet];
        if (!forms.insert(form).second) continue;
        const std::string lemma = form.substr(0, 1 + random() % form.size());
        texts.emplace_back(form, lemma);
        bytes += form + "\t" + lemma + "\n";
    }
    auto before = [](const std::pair<std::string, std::string>& a, const std::pair<std::string, std::string>& b) {
        if (a.first.size() != b.first.size()) return a.first.size() < b.first.size();
        return a.first < b.first;  // distinct forms; std::string compares bytes unsigned
    };
    std::sort(texts.begin(), texts.end(), before);
    std::string expected;
    for (const auto& [form, lemma] : texts) expected += form + "\t" + lemma + "\n";
    threadPool threads(4);
    for (threadPool* pool : {static_cast<threadPool*>(nullptr), &threads}) {
        auto p = pairsOf(bytes);
        pairLimits limits;
        limits.threads = pool;
        classifyPairs(p.pairs.pairs.get(), p.count(), nullptr, "allFile.txt", unusablePairsReported, stderr, limits);
        EXPECT_EQ(readFile("allFile.txt"), expected) << (pool ? "on threads" : "on one thread");
    }
}

// A long list is sorted and its forms are settled in shares on the threads:
// the listing, the pairs' marks, the rings and the message on crowded forms
// come out as on one thread, with and without a cap on readings.
// ctest label: threads
TEST_F(ClassifyTest, OnThreadsAsOnOne) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "w" + std::to_string((i * 7919) % 30011) + "\tl" + std::to_string(i % (2 + i % 3)) + "\n";
    threadPool threads(4);
    for (const int32_t cap : {0, 2}) {
        SCOPED_TRACE(cap);
        std::string listings[2], allFiles[2], messages[2];
        std::vector<uint32_t> flags[2];
        std::vector<long> alternatives[2];
        for (int run = 0; run < 2; ++run) {
            auto p = pairsOf(bytes);
            pairLimits limits;
            limits.threads = run == 1 ? &threads : nullptr;
            limits.readingCap = cap;
            bool crowdedReported = false;
            limits.crowdedReported = &crowdedReported;
            FILE* listing = tmpfile();
            FILE* err = tmpfile();
            classifyPairs(p.pairs.pairs.get(), p.count(), listing, "allFile.txt", unusablePairsReported, err, limits);
            listings[run] = contents(listing);
            messages[run] = contents(err);
            fclose(listing);
            fclose(err);
            allFiles[run] = readFile("allFile.txt");
            for (int32_t k = 0; k < p.count(); ++k) {
                flags[run].push_back(p[k].flags);
                alternatives[run].push_back(p[k].alternative - &p[0]);
            }
        }
        EXPECT_NE(listings[0].find("HOMOGRAPH:"), std::string::npos);
        EXPECT_EQ(messages[0].find("full forms with more than 2 readings") != std::string::npos, cap == 2);
        EXPECT_EQ(listings[1], listings[0]);
        EXPECT_EQ(messages[1], messages[0]);
        EXPECT_EQ(allFiles[1], allFiles[0]);
        EXPECT_EQ(flags[1], flags[0]);
        EXPECT_EQ(alternatives[1], alternatives[0]);
    }
}

TEST_F(ClassifyTest, CarriageReturnOfTheLineEndMattersInNoColumn) {
    auto lemmaLast = pairsOf("walked\twalk\r\nwalked\twalk\n", "12");
    classify(lemmaLast);
    EXPECT_EQ(lemmaLast[1].flags, skipAndDuplicate);

    // This order is the stricter check. A lemma loses trailing blanks anyway, but a full form does
    // not, so a carriage return left in it would make walked\r and walked two different forms.
    auto formLast = pairsOf("walk\twalked\r\nwalk\twalked\n", "21");
    classify(formLast);
    EXPECT_EQ(formLast[0].flags, 0u);
    EXPECT_EQ(formLast[1].flags, skipAndDuplicate);
}

TEST_F(ClassifyTest, MarksAreMadeWithoutAListing) {
    auto p = pairsOf("a\tx\na\ty\n");
    // A null listing turns off only the printed text; ring and flags are set all the same.
    classifyInRun(p.pairs.pairs.get(), p.count(), nullptr);
    EXPECT_EQ(p[0].alternative, &p[1]);
    EXPECT_EQ(p[1].flags, uint32_t{trainingPair::ambiguous});
}

TEST_F(ClassifyTest, EmptyInputWritesEmptyFiles) {
    // No data line means a count of 0, and allFile.txt must be created even then.
    auto p = pairsOf("");
    EXPECT_EQ(classify(p), "");
    EXPECT_TRUE(std::filesystem::exists("allFile.txt"));
    EXPECT_EQ(readFile("allFile.txt"), "");
}

// Pairs whose texts rules cannot hold are skipped like full forms with a space.
TEST_F(ClassifyTest, LeavesOutUnusableTextsWithOneWarning) {
    // The limit itself is allowed: 1000 bytes pass and 1001 do not.
    const std::string long1001(1001, 'k');
    const std::string long1000(1000, 'k');
    struct Case {
        std::string line;
        bool skipped;
    };
    // Each unusable kind appears once in the full form and once in the lemma, which makes the 8
    // pairs of the warning. The character ^ is allowed in both.
    const std::vector<Case> cases = {
        {"a:b\tab\n", true},
        {"ab\ta:b\n", true},
        {"a$\ta\n", true},
        {"ab\t$\n", true},
        {std::string("a\0b\tab\n", 7), true},
        {std::string("ab\ta\0\n", 6), true},
        {long1001 + "\tk\n", true},
        {"k\t" + long1001 + "\n", true},
        {long1000 + "\t" + long1000 + "\n", false},
        {"a^b\t^\n", false},
        {"ok\tok\n", false},
    };
    // All cases go into one input, so a single warning has to count them together.
    std::string bytes;
    for (const Case& c : cases) bytes += c.line;
    auto p = pairsOf(bytes);
    ::testing::internal::CaptureStderr();
    const std::string listing = classify(p);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Left out 8 pairs whose full form or lemma contains ':', '$' or a zero byte, "
              "or is longer than 1000 bytes\n");
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(p[static_cast<int>(i)].flags, cases[i].skipped ? trainingPair::skip : 0u) << i;
    // Only the three usable pairs are listed, shortest full form first: 2, 3 and 1000 bytes.
    EXPECT_EQ(listing, "ok\tok\na^b\t^\n" + long1000 + "\t" + long1000 + "\n");

    // Later passes of the run do not repeat the warning.
    auto again = pairsOf("a:\tb\n");
    ::testing::internal::CaptureStderr();
    classify(again);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Only the message is held back; the pair itself is still skipped.
    EXPECT_EQ(again[0].flags, uint32_t{trainingPair::skip});
}

TEST_F(ClassifyTest, NoWarningWhenNothingIsLeftOut) {
    // The first pair is skipped for its space, but the warning does not count that reason, so
    // nothing is printed.
    auto p = pairsOf("a b\tc\na\ta\n");
    ::testing::internal::CaptureStderr();
    classify(p);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(ClassifyTest, UnusableReadingTakesNoPartInTheRing) {
    // ":" sorts first in its group, so the group is led by the next reading.
    auto p = pairsOf("a\tzz\na\t:\na\tyy\nb\tc\nb\tc$\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(classify(p), "a\tyy\nHOMOGRAPH:a\tzz\nb\tc\n");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(p[1].flags, uint32_t{trainingPair::skip});
    EXPECT_EQ(p[1].alternative, &p[1]);
    // The ring links yy and zz directly and passes over the unusable reading, which stays in a
    // ring of its own.
    EXPECT_EQ(p[0].alternative, &p[2]);
    EXPECT_EQ(p[2].alternative, &p[0]);
    EXPECT_EQ(p[0].flags, uint32_t{trainingPair::ambiguous});
    EXPECT_EQ(p[3].flags, 0u);  // its only other reading is left out
    EXPECT_EQ(p[3].alternative, &p[3]);
    EXPECT_EQ(readFile("allFile.txt"), "a\tyy ambiguous\na\tzz ambiguous\nb\tc\n");
}

}  // namespace
}  // namespace brantle::testing

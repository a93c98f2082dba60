// Real word lists through reading, pair making and classification.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "dataFixture.h"

namespace brantle::testing {
namespace {

class RealWordLists : public InTempDir {
protected:
    std::string dataFile(const char* name) {
        const std::filesystem::path path = std::filesystem::path(BRANTLE_SHARED_DATA) / name;
        return std::filesystem::exists(path) ? path.string() : std::string();
    }

    static long lineFeeds(const wordList& list) {
        return std::count(list.buffer.begin(), list.buffer.end(), '\n');
    }

    // Every ring holds trainable readings of one full form, each lemma
    // once, in sorted order from its smallest reading; returns the number
    // of pairs in rings of two or more.
    static int checkRings(Pairs& p) {
        int inRings = 0;
        for (int i = 0; i < p.count(); ++i) {
            trainingPair& pair = p[i];
            if (!(pair.flags & trainingPair::ambiguous)) {
                EXPECT_EQ(pair.alternative, &pair);
                continue;
            }
            EXPECT_TRUE(pair.trainable());
            ++inRings;
            std::set<std::string> lemmas;
            int descents = 0;
            const trainingPair* q = &pair;
            int steps = 0;
            do {
                EXPECT_EQ(wordOf(*q), wordOf(pair));
                EXPECT_TRUE(q->flags & trainingPair::ambiguous);
                EXPECT_TRUE(lemmas.insert(lemmaOf(*q)).second);
                const trainingPair* n = q->alternative;
                const bool ascending = n->lemmaLength != q->lemmaLength ? n->lemmaLength > q->lemmaLength
                                                                        : lemmaOf(*n) > lemmaOf(*q);
                if (!ascending) ++descents;
                q = n;
            } while (q != &pair && ++steps <= p.count());
            EXPECT_EQ(q, &pair);
            EXPECT_GE(lemmas.size(), 2u);
            EXPECT_EQ(descents, 1);  // only the step that closes the ring goes back
        }
        return inRings;
    }
};

TEST_F(RealWordLists, EnglishSampleGivesOneTrainablePairPerLine) {
    const std::string path = dataFile("en-sample-2000.txt");
    if (path.empty()) GTEST_SKIP() << "en-sample-2000.txt is not in " << BRANTLE_SHARED_DATA;
    Pairs p;
    p.list = readWordList(path.c_str());
    ASSERT_EQ(p.list->lineCount, lineFeeds(*p.list));
    p.pairs = makePairs(*p.list, "12");
    ASSERT_EQ(p.count(), p.list->lineCount);
    FILE* listing = tmpfile();
    classifyInRun(p.pairs.pairs.get(), p.count(), listing);
    // The sample has no homographs, no repeated pairs and no spaces.
    for (int i = 0; i < p.count(); ++i) ASSERT_EQ(p[i].flags, 0u) << wordOf(p[i]);
    EXPECT_EQ(checkRings(p), 0);
    const std::string text = contents(listing);
    fclose(listing);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2000);
    EXPECT_EQ(text.find("HOMOGRAPH:"), std::string::npos);
    EXPECT_EQ(readFile("allFile.txt").size(), text.size());
}

TEST_F(RealWordLists, LemmaFirstCrLfListWithByteOrderMark) {
    const std::string path = dataFile("lemmatization-lists/lemmatization-en.txt");
    if (path.empty()) GTEST_SKIP() << "lemmatization-lists/lemmatization-en.txt is not in " << BRANTLE_SHARED_DATA;
    Pairs p;
    p.list = readWordList(path.c_str());
    ASSERT_EQ(p.list->lineCount, lineFeeds(*p.list));
    p.pairs = makePairs(*p.list, "21");
    ASSERT_EQ(p.count(), p.list->lineCount);

    // Neither the byte-order mark before the first lemma nor the carriage
    // returns of the line ends reach a full form or a lemma.
    EXPECT_NE(lemmaOf(p[0]).substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(p[0].lemma, p.list->buffer.data() + 3);
    for (int i = 0; i < p.count(); ++i) {
        ASSERT_GT(p[i].wordLength, 0u);
        ASSERT_NE(p[i].word[p[i].wordLength - 1], '\r') << i;
        ASSERT_GT(p[i].lemmaLength, 0u);
        ASSERT_NE(p[i].lemma[p[i].lemmaLength - 1], '\r') << i;
    }

    FILE* listing = tmpfile();
    ::testing::internal::CaptureStderr();
    classifyInRun(p.pairs.pairs.get(), p.count(), listing);
    ::testing::internal::GetCapturedStderr();
    int trainable = 0, skipped = 0, duplicates = 0;
    for (int i = 0; i < p.count(); ++i) {
        trainable += p[i].trainable();
        skipped += (p[i].flags & trainingPair::skip) != 0;
        duplicates += (p[i].flags & trainingPair::duplicate) != 0;
    }
    EXPECT_EQ(trainable + skipped, p.count());
    EXPECT_LE(duplicates, skipped);
    EXPECT_GT(trainable, p.count() * 9 / 10);
    const int inRings = checkRings(p);
    EXPECT_GT(inRings, 0);  // English forms with several lemmas exist in this list

    const std::string text = contents(listing);
    fclose(listing);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), trainable);
    const std::string all = readFile("allFile.txt");
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), trainable);
    size_t ambiguousLines = 0;
    for (size_t at = all.find(" ambiguous\n"); at != std::string::npos; at = all.find(" ambiguous\n", at + 1))
        ++ambiguousLines;
    EXPECT_EQ(ambiguousLines, static_cast<size_t>(inRings));
}

}  // namespace
}  // namespace brantle::testing

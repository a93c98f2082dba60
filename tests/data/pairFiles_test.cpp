#include "data/pairFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "base/threadPool.h"
#include "dataFixture.h"
#include "unicode/utf8.h"

namespace brantle::testing {
namespace {

class PairFilesTest : public InTempDir {
protected:
    // The available-pairs file of a word list (one pair per line, "12"), in
    // the given mode or, as a training run has it, in the list's own.
    std::string availablePairs(const std::string& bytes, std::optional<textMode> mode = {}) {
        auto p = pairsOf(bytes);
        classifyInRun(p.pairs.pairs.get(), p.count(), nullptr);
        writeAvailablePairs(p.pairs.pairs.get(), p.count(), "availabletrainingpairs_xx1.txt", mode ? *mode : textModeOf(p.pairs));
        return readFile("availabletrainingpairs_xx1.txt");
    }
};

struct CapitalCase {
    const char* name;
    std::string line;      // input pair line
    std::string expected;  // its line in the available-pairs file
};

void expectEachLine(const std::vector<CapitalCase>& cases,
                    const std::function<std::string(const std::string&)>& run) {
    for (const CapitalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.line), c.expected);
    }
}

TEST_F(PairFilesTest, CapitalsOfUTF8FullFormsAreCarriedToTheLemma) {
    const std::vector<CapitalCase> cases = {
        {"first letter raised", "\xC3\x9C" "ber\t\xC3\xBC" "ber\n", "\xC3\x9C" "ber\t\xC3\x9C" "ber\n"},
        {"all capitals", "NATO\tnato\n", "NATO\tNATO\n"},
        {"raising stops at the first mismatch", "McDonalds\tmcdonald\n", "McDonalds\tMcdonald\n"},
        {"all capitals, non-ASCII", "\xC3\x89" "COLE\t\xC3\xA9" "cole\n", "\xC3\x89" "COLE\t\xC3\x89" "COLE\n"},
        {"sharp s has no capital", "ABC\tstra\xC3\x9F" "e\n", "ABC\tSTRA\xC3\x9F" "E\n"},
        {"digit first: nothing matches", "1st\tfirst\n", "1st\tfirst\n"},
        {"lower-case full form", "walk\twalk\n", "walk\twalk\n"},
        {"capital lemma", "Walk\tWalk\n", "Walk\tWalk\n"},
        {"empty lemma", "Walk\t\n", "Walk\t\n"},
        {"empty full form", "\twalk\n", "\twalk\n"},
        {"capital ends where the lemma ends", "ABc\tab\n", "ABc\tAB\n"},
        {"lemma longer than full form", "Ab\tabcd\n", "Ab\tAbcd\n"},
        // A capital whose UTF-8 form is shorter than the small letter's (dotless i).
        {"capital of another length is not taken", "Ixy\t\xC4\xB1xy\n", "Ixy\t\xC4\xB1xy\n"},
    };
    expectEachLine(cases, [&](const std::string& line) { return availablePairs(line); });
}

TEST_F(PairFilesTest, EightBitTextUsesTheWindows1252Table) {
    const std::vector<CapitalCase> cases = {
        {"walk stops at the lower-case y", "Xy\txyz\n", "Xy\tXyz\n"},
        {"accented capitals", "\xC9T\xC9s\t\xE9t\xE9s\n", "\xC9T\xC9s\t\xC9T\xC9s\n"},
        {"y diaeresis", "\x9F" "a\t\xFF" "a\n", "\x9F" "a\t\x9F" "a\n"},
        {"s caron", "\x8A" "a\t\x9A" "a\n", "\x8A" "a\t\x8A" "a\n"},
        {"sharp s is no small letter", "Sa\t\xDF" "a\n", "Sa\t\xDF" "a\n"},
        {"division sign is no small letter", "Sa\t\xF7" "a\n", "Sa\t\xF7" "a\n"},
        {"all capitals go through the text conversion", "NATO\tnato\n", "NATO\tNATO\n"},
        {"lower-case full form", "xy\txyz\n", "xy\txyz\n"},
    };
    expectEachLine(cases, [&](const std::string& line) { return availablePairs(line, textMode::bytes); });
}

TEST_F(PairFilesTest, AvailablePairsKeepFileOrderAndOnlyTrainablePairs) {
    EXPECT_EQ(availablePairs("b\tb\na b\tc\na\tx\nb\tb\nA\ta\n"), "b\tb\na\tx\nA\tA\n");
}

TEST_F(PairFilesTest, InvalidUTF8AndEmptyTextsStayWithinTheirFields) {
    // Each text ends right before a tab or line feed that a decoder could
    // take as part of a sequence if it ran past the field. Some texts are
    // invalid UTF-8, so the whole list is taken as 8-bit text.
    const std::string result = availablePairs(
        "A\xC3\t\xC3\n"
        "\xC3\t\xE2\x82\n"
        "\xFF\t\xFE\n"
        "\t\n"
        "\tA\r\n"
        "N\xC3\xA9\tn\xC3\r\n");
    EXPECT_EQ(result,
              "A\xC3\t\xC3\n"
              "\xC3\t\xC2\x82\n"
              "\xFF\t\xFE\n"
              "\t\n"
              "\tA\n"
              "N\xC3\xA9\tN\xC3\n");
}

// ------------------------------------------------------------ next-pass files

class NextPassFiles : public InTempDir {
protected:
    struct Files {
        std::string nextTraining, done, combined, disambiguation;
        int result;
    };
    Files write(Pairs& p, threadPool* threads = nullptr) {
        FILE* f[4] = {tmpfile(), tmpfile(), tmpfile(), tmpfile()};
        Files out;
        out.result = writeNextPassFiles(p.count(), p.pairs.pairs.get(), f[0], f[1], f[2], f[3], threads);
        out.nextTraining = contents(f[0]);
        out.done = contents(f[1]);
        out.combined = contents(f[2]);
        out.disambiguation = contents(f[3]);
        for (FILE* file : f) fclose(file);
        return out;
    }
};

TEST_F(NextPassFiles, WithoutHomographsEverythingGoesOnToTheNextPass) {
    auto p = pairsOf("b\tb\na\tx\nc d\te\na\tx\n");
    classifyInRun(p.pairs.pairs.get(), p.count(), nullptr);
    const Files f = write(p);
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.nextTraining, "b\tb\na\tx\n");
    EXPECT_EQ(f.disambiguation, "b\tb\na\tx\n");
    EXPECT_EQ(f.done, "");
    EXPECT_EQ(f.combined, "\tb\tb\n\ta\tx\n");
}

TEST_F(NextPassFiles, ProducedReadingOfAHomographIsDone) {
    auto p = pairsOf("a\tx\na\ty\nb\tb\n");
    classifyInRun(p.pairs.pairs.get(), p.count(), nullptr);
    ASSERT_TRUE(p[0].flags & trainingPair::ambiguous);
    p[1].flags |= trainingPair::pending;  // the rules produce "x" for "a"
    const Files f = write(p);
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.nextTraining, "a\ty\nb\tb\n");
    EXPECT_EQ(f.done, "a\tx\n");
    EXPECT_EQ(f.disambiguation, "a\tx\nb\tb\n");
    EXPECT_EQ(f.combined, "*\ta\tx\n\ta\ty\n\tb\tb\n");
}

}  // namespace
}  // namespace brantle::testing

namespace brantle::testing {
namespace {

// Hostile input through every step of this subsystem, for the sanitizer builds.
// Formatted in shares on threads, the four files of a long list with done,
// pending and left-out readings are those of one thread.
// ctest label: threads
TEST_F(NextPassFiles, OnThreadsAsOnOne) {
    std::string bytes;
    for (int i = 0; i < 40000; ++i)
        bytes += (i % 97 == 0 ? "a b" : "w" + std::to_string(i % 9001)) + "\tl" + std::to_string(i % 4) + "\n";
    auto p = pairsOf(bytes);
    classifyInRun(p.pairs.pairs.get(), p.count(), nullptr);
    for (int32_t k = 0; k < p.count(); k += 3) p[k].flags |= trainingPair::pending;
    threadPool threads(4);
    const Files one = write(p);
    const Files shared = write(p, &threads);
    EXPECT_GT(one.result, 0);
    EXPECT_EQ(shared.result, one.result);
    EXPECT_EQ(shared.nextTraining, one.nextTraining);
    EXPECT_EQ(shared.done, one.done);
    EXPECT_EQ(shared.combined, one.combined);
    EXPECT_EQ(shared.disambiguation, one.disambiguation);
    EXPECT_NE(one.combined.find("*\t"), std::string::npos);
}

TEST_F(NextPassFiles, HostileWordListGoesThroughEveryStep) {
    const std::string huge(100000, 'h');
    std::string bytes = "\xC3\x28\t\xA9\n";                                  // invalid UTF-8
    bytes += std::string("ze\0ro\tz\n", 8);                                   // zero byte
    bytes += "\t\n";                                                          // both empty
    bytes += "\tOnly\n";                                                      // empty full form
    bytes += "Crlf\tcrlf\r\n";                                                // CR LF
    for (int i = 1; i <= 20; ++i) bytes += "F" + std::to_string(i) + (i < 20 ? "\t" : "\n");
    bytes += huge + "\t" + huge + "\n";                                       // too long
    bytes += "Ab\tab";                                                        // no final line feed
    auto p = pairsOf(bytes);
    ASSERT_EQ(p.count(), 7);
    ::testing::internal::CaptureStderr();
    classifyInRun(p.pairs.pairs.get(), p.count(), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().substr(0, 11), "Left out 2 ");
    EXPECT_EQ(p[1].flags, uint32_t{trainingPair::skip});
    EXPECT_EQ(p[6].flags, uint32_t{trainingPair::skip});
    writeAvailablePairs(p.pairs.pairs.get(), p.count(), "availabletrainingpairs_t1.txt", textModeOf(p.pairs));
    EXPECT_EQ(readFile("availabletrainingpairs_t1.txt"),
              "\xC3\x28\t\xA9\n\t\n\tOnly\nCrlf\tCrlf\nF1\tF2\n");
    const Files f = write(p);
    // The two readings of the empty full form form a ring that nothing marked pending.
    EXPECT_EQ(f.result, 2);
    EXPECT_EQ(f.done, "\t\n\tOnly\n");
    EXPECT_EQ(f.nextTraining, "\xC3\x28\t\xA9\nCrlf\tcrlf\nF1\tF2\n");
}

}  // namespace
}  // namespace brantle::testing

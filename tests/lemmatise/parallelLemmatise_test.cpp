#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/support.h"

namespace brantle {
namespace {

using testing::readFile;
using testing::writeFile;

const std::string lemmatise = BRANTLE_LEMMATISE;

class lemmatiseParallel : public testing::inTempDir {};

// The program's lemmas: an empty one is replaced by the word (up to a NUL),
// each lemma once.
std::vector<std::string> backedOff(const std::vector<std::string>& lemmas, const std::string& word) {
    if (std::find(lemmas.begin(), lemmas.end(), std::string()) == lemmas.end()) return lemmas;
    std::vector<std::string> kept;
    for (const std::string& l : lemmas) {
        const std::string lemma = l.empty() ? word.substr(0, word.find('\0')) : l;
        if (std::find(kept.begin(), kept.end(), lemma) == kept.end()) kept.push_back(lemma);
    }
    return kept;
}

// brantle-lemmatise on several threads writes, byte for byte, what one
// thread writes, and both write the plain walk's lemmas: an input of
// several blocks (over 3 MiB) with CR LF, empty and very long lines, words
// with '$', ':', NUL bytes and bytes that are not UTF-8, the last line
// without its line feed; from a file and from standard input, with a
// separator of its own, and answered line by line. With --first, each
// word gets its first lemma only.
// ctest label: threads
TEST_F(lemmatiseParallel, ThreadsWriteWhatOneThreadWrites) {
    const std::string sample = std::string(BRANTLE_SOURCE_DIR) + "/data/en-sample.txt";
    ASSERT_EQ(run({BRANTLE_BINARY, "-i", sample, "-f", "sugar", "-c", "0", "-o", "rules", "-e", "en"}), 0) << err();
    ruleFile file;
    std::string error;
    ASSERT_TRUE(file.load("rules", error)) << error;
    const indexedRules index(std::move(file));

    std::vector<std::string> words;
    const std::string list = readFile(sample);
    for (size_t at = 0, lf; (lf = list.find('\n', at)) != std::string::npos; at = lf + 1)
        words.push_back(list.substr(at, list.find('\t', at) - at));
    for (const char* odd : {"", "a$s", "cat:s", "\xE9t\xE9s", "\xE0\x81\xA1ngels", "cats\xC3", "$"})
        words.push_back(odd);
    words.push_back(std::string("do\0gs", 5));
    words.push_back(std::string(70000, 's') + "es");

    std::string input;
    std::string expected;
    std::string expectedBars;
    std::map<std::string, std::vector<std::string>> known;
    for (size_t k = 0; input.size() < (size_t{7} << 19); ++k) {
        const std::string& word = words[(k * 7919) % words.size()];
        input += word + (k % 5 == 0 ? "\r\n" : "\n");
        auto found = known.find(word);
        if (found == known.end()) found = known.emplace(word, backedOff(testing::plainLemmas(index, word), word)).first;
        std::string tabs;
        std::string bars;
        for (size_t i = 0; i < found->second.size(); ++i) {
            tabs += (i ? "\t" : "") + found->second[i];
            bars += (i ? "|" : "") + found->second[i];
        }
        expected += word + "\t" + tabs + "\n";
        expectedBars += word + "\t" + bars + "\n";
    }
    input += "cats";
    expected += "cats\tcat\n";
    expectedBars += "cats\tcat\n";
    writeFile("words.txt", input);

    for (const char* jobs : {"1", "2", "3", "8"}) {
        SCOPED_TRACE(jobs);
        ASSERT_EQ(run({lemmatise, "-j", jobs, "rules", "words.txt"}), 0) << err();
        EXPECT_TRUE(out() == expected);
        ASSERT_EQ(run({lemmatise, std::string("--jobs=") + jobs, "-s", "|", "rules", "-"}, input), 0) << err();
        EXPECT_TRUE(out() == expectedBars);
    }
    ASSERT_EQ(run({lemmatise, "-j", "4", "rules", "words.txt", "-", "words.txt"}, input), 0) << err();
    EXPECT_TRUE(out() == expected + expected + expected);
    ASSERT_EQ(run({lemmatise, "-u", "-j", "4", "rules"}, input), 0) << err();
    EXPECT_TRUE(out() == expected);

    // Two trees, of which the second strips every final s.
    writeFile("s.lem", testing::compactFile({{0, "^:$", "^:$"}, {1, "^:s$", "^:$"}}));
    ASSERT_EQ(run({BRANTLE_RULEMELD, "rules", "s.lem", "both"}), 0) << err();
    ASSERT_EQ(run({lemmatise, "-j", "1", "both", "words.txt"}), 0) << err();
    const std::string all = out();
    ASSERT_EQ(run({lemmatise, "-j", "1", "--first", "both", "words.txt"}), 0) << err();
    const std::string first = out();
    EXPECT_LT(first.size(), all.size());
    ASSERT_EQ(run({lemmatise, "-j", "5", "--first", "both", "words.txt"}), 0) << err();
    EXPECT_TRUE(out() == first);
    ASSERT_EQ(run({lemmatise, "-j", "5", "both", "words.txt"}), 0) << err();
    EXPECT_TRUE(out() == all);
}

// Workers that cannot be started: a message and exit status 2 and no
// answers; one job needs no worker.
// ctest label: threads
TEST_F(lemmatiseParallel, ThreadsThatCannotStartAreAMessage) {
    writeFile("s.lem", testing::compactFile({{0, "^:$", "^:$"}, {1, "^:s$", "^:$"}}));
    writeFile("words.txt", "cats\ndogs\n");
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    testing_support::programOptions how;
    how.folder = dir.string();
    how.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    how.inChild = testing_support::noThreadsStart;
    const struct {
        const char* jobs;
        int status;
        std::string out, err;
    } cases[] = {
        {"3", 2, "", "brantle-lemmatise: Cannot start a thread: Resource temporarily unavailable\n"},
        {"1", 0, "cats\tcat\ndogs\tdog\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jobs);
        const testing_support::programResult r =
            testing_support::runProgram({lemmatise, "-j", c.jobs, "s.lem", "words.txt"}, how);
        if (r.status == testing_support::childSetupFailed) GTEST_SKIP() << "cannot run as an unprivileged user here";
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// ctest label: threads
TEST_F(lemmatiseParallel, JobsMustBeANumber) {
    writeFile("s.lem", testing::compactFile({{0, "^:$", "^:$"}, {1, "^:s$", "^:$"}}));
    for (const char* jobs : {"0", "-2", "x", "3x", "1025", ""}) {
        EXPECT_EQ(run({lemmatise, "-j", jobs, "s.lem"}, "cats\n"), 1) << jobs;
        EXPECT_EQ(err(), std::string("brantle-lemmatise: option '-j' needs a number from 1 to 1024\n") +
                             "Try 'brantle-lemmatise --help' for more information.\n");
    }
    EXPECT_EQ(run({lemmatise, "-j"}, "cats\n"), 1);
    EXPECT_EQ(run({lemmatise, "-j1024", "s.lem"}, "cats\n"), 0);
    EXPECT_EQ(out(), "cats\tcat\n");
}

}  // namespace
}  // namespace brantle

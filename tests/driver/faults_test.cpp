// Runs that cannot deliver their rule files, awkward word lists, and the
// statistics file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support.h"

namespace brantle::driver_testing {
namespace {

using lines = std::vector<std::string>;

// The exit status -1 as the parent process sees it.
constexpr int failedRun = 255;

// A rule file that cannot be written is named with the reason; the pass
// reports every rule file it could not write, and the run ends after it.
TEST(RuleFileFaults, ARuleFileThatCannotBeWrittenIsNamedAndFailsTheRun) {
    struct faultCase {
        std::vector<std::string> arguments;
        lines messages;
    };
    const faultCase cases[] = {
        // A full disk (no cutoff, so no other name is formed from it).
        {{"-o", "/dev/full"}, lines(4, "Cannot write rule file /dev/full: No space left on device")},
        {{"-c", "1", "-o", "nodir/rules"},
         {"Cannot write rule file nodir/rules_01: No such file or directory",
          "Cannot write rule file nodir/rules_11: No such file or directory"}},
        {{"-c", "1", "-o", "words.txt/rules", "-v"},
         {"Cannot write rule file words.txt/rules_01: Not a directory",
          "Cannot write rule file words.txt/rules_11: Not a directory"}},
    };
    for (const faultCase& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        if (c.arguments[1] == "/dev/full" && !exists("/dev/full")) {
            std::printf("no /dev/full: the full-disk case is left out\n");
            continue;
        }
        workFolder folder;
        folder.write("words.txt", homographWords());
        std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        runResult r = folder.run(arguments);
        EXPECT_EQ(r.exitCode, failedRun);
        EXPECT_EQ(ruleFileMessages(r.err), c.messages) << r.err;
        // The first pass wrote its reports; no second pass followed.
        EXPECT_TRUE(folder.has("words_1.txt"));
        EXPECT_FALSE(folder.has("words_2.txt"));
        if (c.arguments.back() == "-v") {
            EXPECT_NE(r.out.find("\nSIMIL OK\n"), std::string::npos);
        }
    }
}

TEST(RuleFileFaults, UnwritableFolderFailsTheRunAndChangesNothing) {
    workFolder folder;
    folder.write("words.txt", plainWords());
    const std::vector<std::string> before = fileNames(folder);
    ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    runOptions how;
    how.asNobody = geteuid() == 0;  // root writes into any folder
    runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-e", "en"}, how);
    chmod(folder.path().c_str(), 0755);
    if (r.exitCode == setupFailed) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(r.exitCode, failedRun);
    // Not even the lock file can be made there.
    EXPECT_EQ(r.err, "Cannot lock the folder " + std::filesystem::path(folder.path()).lexically_normal().string() +
                         ": .brantle.lock: Permission denied\n");
    EXPECT_EQ(fileNames(folder), before);
}

// Word lists that give a tree of the root alone, or readings that only a
// second pass can learn: no crash, rule files for every cutoff, nothing left
// unfreed.
TEST(AwkwardWordLists, EveryListGivesRuleFilesAndFreesEverything) {
    struct listCase {
        const char* name;
        std::string content;
        bool twoPasses;
    };
    const listCase cases[] = {
        {"empty", "", false},
        {"every pair skipped", "two words\ttwo\nred car\tcar\n", false},
        {"only homographs", "a\tx\na\ty\nb\tz\nb\tw\nc\tc\nc\td\n", true},
    };
    for (const listCase& c : cases) {
        SCOPED_TRACE(c.name);
        workFolder folder;
        folder.write("words.txt", c.content);
        runResult r = folder.run({"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ruleFileMessages(r.err), lines{});
        // A list that gives no pair at all says so.
        EXPECT_EQ(r.err.find("no training pairs in words.txt; check the column option\n") != std::string::npos,
                  c.content.empty())
            << r.err;
        for (const char* rules : {"rules0", "rules1"}) EXPECT_GE(recordCount(folder.read(rules)), 1) << rules;
        EXPECT_EQ(folder.has("statistics_2.txt"), c.twoPasses);
        for (const char* statistics : {"statistics_1.txt", "statistics_2.txt"}) {
            for (const std::string& line : consoleLines(folder.read(statistics))) {
                if (line.find(" seconds") == std::string::npos) {
                    EXPECT_EQ(line.substr(28), "0") << line;
                }
            }
        }
    }
}

TEST(Statistics, OneBlockPerPassAndRunWithEveryCounterAtZero) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    const std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar", "-e", "en", "-v"};
    std::vector<runResult> runs = {folder.run(arguments), folder.run(arguments)};
    const std::string counters =
        "VertexPointerCount          0\n"
        "VertexCount                 0\n"
        "TrainingPairCount           0\n"
        "HashCount                   0\n"
        "RulePairCount               0\n"
        "StrngCount                  0\n"
        "RuleTemplateCount           0\n"
        "ShortRulePairCount          0\n"
        "FullRulePairCount           0\n";
    const std::regex block(counters + "([0-9]+\\.[0-9]) seconds\n");
    std::vector<std::string> printed;
    for (const runResult& r : runs) {
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const std::string& line : consoleLines(r.out))
            if (std::regex_match(line, std::regex("[0-9]+\\.[0-9] seconds"))) printed.push_back(line);
    }
    // Seconds lines on the console, in order: run 1 pass 1, pass 2; run 2 ...
    ASSERT_EQ(printed.size(), 4u);
    for (int pass = 1; pass <= 2; ++pass) {
        const std::string text = folder.read("statistics_en" + std::to_string(pass) + ".txt");
        std::smatch first;
        ASSERT_TRUE(std::regex_search(text, first, block)) << text;
        EXPECT_EQ(first.position(0), 0) << text;
        const std::string rest = first.suffix();
        std::smatch second;
        ASSERT_TRUE(std::regex_match(rest, second, block)) << "not two blocks:\n" << text;
        EXPECT_EQ(first[1].str() + " seconds", printed[pass - 1]);
        EXPECT_EQ(second[1].str() + " seconds", printed[pass + 1]);
    }
}

}  // namespace
}  // namespace brantle::driver_testing

// Runs that cannot deliver their rule files, awkward word lists, and the
// statistics file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support.h"

namespace brantle::driver_testing {
namespace {

using lines = std::vector<std::string>;

// The exit status -1 as the parent process sees it.
constexpr int failedRun = 255;

TEST(RuleFileFaults, ARuleFileThatCannotBeWrittenIsNamedAndFailsTheRun) {
    struct faultCase {
        std::vector<std::string> arguments;
        lines messages;
    };
    const faultCase cases[] = {
        // A full disk: the rule file is a link to /dev/full in the test folder
        // (no cutoff, so no other name is formed from it).
        {{"-o", "full"}, lines(4, "Cannot write rule file full")},
        {{"-c", "1", "-o", "nodir/rules"}, {"Cannot write rule file nodir/rules0", "Cannot write rule file nodir/rules1"}},
        {{"-c", "1", "-o", "words.txt/rules", "-v"},
         {"Cannot write rule file words.txt/rules0", "Cannot write rule file words.txt/rules1"}},
    };
    for (const faultCase& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        workFolder folder;
        folder.write("words.txt", homographWords());
        if (c.arguments[1] == "full") {
            // A dangling link would create the file it names.
            if (!exists("/dev/full")) {
                std::printf("no /dev/full: the full-disk case is left out\n");
                continue;
            }
            ASSERT_EQ(symlink("/dev/full", folder.file("full").c_str()), 0);
        }
        std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        runResult r = folder.run(arguments);
        EXPECT_EQ(r.exitCode, failedRun);
        // Each pass reports each of its rule files.
        lines expected = c.messages;
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(ruleFileMessages(r.err), expected) << r.err;
        // The run went on: both passes wrote their reports.
        EXPECT_TRUE(folder.has("words_1.txt"));
        EXPECT_TRUE(folder.has("words_2.txt"));
        if (c.arguments.back() == "-v") {
            EXPECT_NE(r.out.find("\nSIMIL OK\n"), std::string::npos);
        }
    }
}

TEST(RuleFileFaults, UnwritableFolderFailsTheRunNamingEveryRuleFile) {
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
    EXPECT_EQ(ruleFileMessages(r.err),
              (lines{"Cannot write rule file rules_0en1.lem", "Cannot write rule file rules_1en1.lem",
                     "Cannot write rule file rules_2en1.lem", "Cannot write rule file rules_3en1.lem"}));
    // The reports and pair files that cannot be made are skipped silently.
    for (const std::string& line : consoleLines(r.err)) {
        if (!line.empty() && line.rfind("*****", 0) != 0) {
            EXPECT_EQ(line.rfind("Cannot write rule file ", 0), 0u) << line;
        }
    }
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

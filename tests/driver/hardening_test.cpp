// Runs that meet a full disk, a kill, planted links, a busy folder, a form
// with too many readings or a word list that gives nothing: a non-zero exit
// and a message wherever the result is not whole, and no final file torn,
// emptied or written through a link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "brantle/error.h"
#include "driver/runTraining.h"
#include "support.h"
#include "support/program.h"
#include "tree/competition/competition.h"

namespace brantle::driver_testing {
namespace {

using testing_support::programResult;
using testing_support::runProgram;

constexpr int failedRun = 255;

programResult train(const workFolder& folder, std::vector<std::string> arguments, programOptions how = {}) {
    arguments.insert(arguments.begin(), folder.file("brantle"));
    how.folder = folder.path();
    return runProgram(arguments, how);
}

// Names in the folder that a run leaves only while it runs: temporary files
// ("~" at the end) and the lock file.
std::vector<std::string> leftOvers(const tempFolder& folder) {
    std::vector<std::string> found;
    for (const std::string& name : fileNames(folder))
        if (name.back() == '~' || name == ".brantle.lock") found.push_back(name);
    return found;
}

// Some hundred regular pairs: pair files of some kilobytes.
std::string manyWords() {
    std::string words;
    for (int i = 0; i < 300; ++i) words += "form" + std::to_string(i) + "ed\tform" + std::to_string(i) + "\n";
    return words;
}

// For programOptions::inChild: files may grow to bytes; a write past that
// fails with EFBIG (SIGXFSZ ignored), as on a full disk.
template <rlim_t bytes>
void filesUpTo() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(childSetupFailed);
    limit.rlim_cur = bytes;
    if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(childSetupFailed);
}

// A file size limit in the child: the first file to pass it fails with
// EFBIG (SIGXFSZ ignored), and that file is one the run reads back.
TEST(FullDisk, AFileSizeLimitFailsTheRunNamingTheFile) {
    workFolder folder;
    folder.write("words.txt", manyWords());
    folder.write("rules0", "rules of an earlier run");
    programOptions how;
    how.inChild = filesUpTo<2048>;
    const programResult r = train(folder, {"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules"}, how);
    EXPECT_EQ(r.status, failedRun);
    EXPECT_EQ(r.err, "Cannot write allFile.txt: File too large\n");
    EXPECT_EQ(folder.read("rules0"), "rules of an earlier run");
    EXPECT_FALSE(folder.has("allFile.txt"));
    EXPECT_EQ(leftOvers(folder), std::vector<std::string>{});
}

// A disk that fills in the middle of a large block, on four threads: the
// English exceptions list makes a words report larger than every other file,
// so only that report passes the limit, part-way. That is a warning naming
// the report, and the rule files are those of a run without the limit. (The
// stream's buffer used to be overrun here; the run then crashed.)
// ctest label: threads
TEST(FullDisk, AReportCutShortOnThreadsIsAWarningAndTheRulesAreWhole) {
    const std::string list = std::string(BRANTLE_SHARED_DATA) + "/en-wordnet-exc.txt";
    if (!exists(list)) GTEST_SKIP() << "no " << list;
    const std::vector<std::string> arguments = {"-i", list,    "-f", "sugar", "-c", "1",
                                                "-o", "rules", "-e", "en",    "-j", "4"};
    workFolder unlimited;
    ASSERT_EQ(train(unlimited, arguments).status, 0);
    programOptions how;
    how.inChild = filesUpTo<120000>;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        workFolder folder;
        const programResult r = train(folder, arguments, how);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.err.find("Cannot write words_en1.txt: File too large\n"), std::string::npos) << r.err;
        EXPECT_EQ(folder.read("rules0"), unlimited.read("rules0"));
        EXPECT_EQ(folder.read("rules1"), unlimited.read("rules1"));
        EXPECT_EQ(leftOvers(folder), std::vector<std::string>{});
    }
}

// Side files in a "folder" that is a device: the first pair file cannot be
// made, which ends the run before any rule file.
TEST(FullDisk, PairFilesThatCannotBeMadeFailTheRun) {
    if (!exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    tempFolder scratch;
    scratch.write("words.txt", homographWords());
    runSettings settings;
    settings.folder = "/dev/full";
    FILE* quiet = std::fopen("/dev/null", "w");
    settings.out = settings.err = quiet;
    competition comp;
    bool searchParameters = false;
    ASSERT_TRUE(setCompetitionFunction(comp, {"sugar", nullptr, false, nullptr, false, quiet}, searchParameters));
    const std::string rules = scratch.file("rules");
    try {
        const std::string list = scratch.file("words.txt");
        runTraining(settings, comp, trainingRequest{list.c_str(), nullptr, 1, rules.c_str(), "123", false});
        ADD_FAILURE() << "the run went on";
    } catch (const error& e) {
        EXPECT_STREQ(e.what(), "Cannot write /dev/full/ambiguouspairs_1.txt: Not a directory\n");
        EXPECT_EQ(e.exitStatus(), -1);
    }
    std::fclose(quiet);
    EXPECT_EQ(fileNames(scratch), std::vector<std::string>{"words.txt"});
}

// A SIGTERM as soon as the temporary file of the named final file exists:
// that name holds the earlier run's file, and neither temporary files nor
// the lock are left. With an output name, the rule files' final names are
// only put in place when every combined file is ready.
TEST(Kill, AKilledRunLeavesTheEarlierFilesWhole) {
    struct killCase {
        const char* at;
        std::vector<std::string> arguments;
        std::vector<std::string> untouched;
    };
    const killCase cases[] = {
        {"rules1_ambi", {"-c", "1", "-o", "rules"}, {"rules0", "rules1", "rules1_ambi"}},
        {"rules_12", {"-c", "1", "-o", "rules"}, {"rules0", "rules1", "rules_12"}},
        {"rules_2en1.lem", {"-e", "en"}, {"rules_2en1.lem"}},
        {"2_nexttrain", {"-c", "0"}, {"2_nexttrain"}},
        {"counting.tab", {"-c", "0", "-o", "rules"}, {"rules", "rules0", "counting.tab"}},
    };
    for (const killCase& c : cases) {
        SCOPED_TRACE(c.at);
        workFolder folder;
        folder.write("words.txt", homographWords());
        for (const std::string& name : c.untouched) folder.write(name, "earlier " + name);
        std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        programOptions how;
        how.environment = {std::string("BRANTLE_TEST_KILL_AT=") + c.at};
        const programResult r = train(folder, arguments, how);
        EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
        for (const std::string& name : c.untouched) EXPECT_EQ(folder.read(name), "earlier " + name) << name;
        EXPECT_EQ(leftOvers(folder), std::vector<std::string>{});
    }
}

// A SIGTERM in the second pass (at its first report, and while it writes
// its rule files), or while the first pass's rules are combined: the rule
// files of the passes and the accumulated ones go as at the end of a run.
TEST(Kill, NoIntermediateRuleFilesAreLeft) {
    for (const char* at : {"words_2.txt", "rules_12", "rules1_ambi"}) {
        SCOPED_TRACE(at);
        workFolder folder;
        folder.write("words.txt", homographWords());
        folder.write("rules0", "earlier rules0");
        programOptions how;
        how.environment = {std::string("BRANTLE_TEST_KILL_AT=") + at};
        const programResult r = train(folder, {"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules"}, how);
        EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
        std::vector<std::string> ruleFiles;
        for (const std::string& name : fileNames(folder))
            if (name.rfind("rules", 0) == 0) ruleFiles.push_back(name);
        EXPECT_EQ(ruleFiles, std::vector<std::string>{"rules0"});
        EXPECT_EQ(folder.read("rules0"), "earlier rules0");
        EXPECT_EQ(leftOvers(folder), std::vector<std::string>{});
    }
}

// Links planted at the names of a rule file, a report and the statistics
// file: the first two are replaced by files of their own, the appended
// statistics file is refused with a message; no target changes.
TEST(PlantedLinks, NoFileIsWrittenThroughALink) {
    workFolder folder;
    folder.write("words.txt", plainWords());
    tempFolder elsewhere;
    for (const char* name : {"rules", "counting.tab", "statistics_1.txt"}) {
        elsewhere.write(name, "not to be touched");
        ASSERT_EQ(symlink(elsewhere.file(name).c_str(), folder.file(name).c_str()), 0);
    }
    const programResult r = train(folder, {"-i", "words.txt", "-f", "sugar", "-o", "rules"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Not appending to statistics_1.txt: it is a symbolic link\n");
    for (const char* name : {"rules", "counting.tab", "statistics_1.txt"})
        EXPECT_EQ(elsewhere.read(name), "not to be touched") << name;
    EXPECT_FALSE(std::filesystem::is_symlink(folder.file("rules")));
    EXPECT_GT(recordCount(folder.read("rules")), 0);
    EXPECT_NE(folder.read("counting.tab").find("Bottom up"), std::string::npos);
}

// Links planted at the parameter search's two files: each is refused with
// one message (not one per trial), and the search goes on without it.
TEST(PlantedLinks, TheParameterSearchRefusesEachLinkOnce) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    tempFolder elsewhere;
    for (const char* name : {"parms.txt", "best_en.txt"}) {
        elsewhere.write(name, "not to be touched");
        ASSERT_EQ(symlink(elsewhere.file(name).c_str(), folder.file(name).c_str()), 0);
    }
    const programResult r = train(folder, {"-i", "words.txt", "-p", "-e", "en"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> refusals;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
        if (line.find("symbolic link") != std::string::npos) refusals.push_back(line);
    EXPECT_EQ(refusals, (std::vector<std::string>{"Not appending to parms.txt: it is a symbolic link",
                                                  "Not appending to best_en.txt: it is a symbolic link"}));
    for (const char* name : {"parms.txt", "best_en.txt"}) EXPECT_EQ(elsewhere.read(name), "not to be touched") << name;
}

// The extra name makes file names: one that leaves the folder is refused.
TEST(PlantedLinks, AnExtraNameThatLeavesTheFolderIsRefused) {
    for (const char* extra : {"../en", "a/b", ".", "..", "x\x1b[2J/"}) {
        SCOPED_TRACE(extra);
        workFolder folder;
        folder.write("words.txt", plainWords());
        const std::vector<std::string> before = fileNames(folder);
        const programResult r = train(folder, {"-i", "words.txt", "-f", "sugar", "-e", extra});
        EXPECT_EQ(r.status, 1);
        const std::string shown = std::string(extra) == "x\x1b[2J/" ? "x\\x1B[2J/" : extra;
        EXPECT_EQ(r.err, "The extra name (-e) must not contain '/' or be '.' or '..': " + shown + "\n");
        EXPECT_EQ(fileNames(folder), before);
    }
}

// A folder whose lock another process holds: refused at once, nothing
// touched; once the lock is free the run goes ahead and removes the lock.
TEST(Lock, ASecondRunInTheFolderIsRefused) {
    workFolder folder;
    folder.write("words.txt", homographWords());
    folder.write("rules0", "rules of the running run");
    const int held = open(folder.file(".brantle.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const std::vector<std::string> before = fileNames(folder);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules"},
          std::vector<std::string>{"-i", "words.txt", "-p", "-e", "en"}}) {
        SCOPED_TRACE(arguments[3]);
        const programResult r = train(folder, arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "Another run is using the folder " + folder.path() +
                             " (it holds .brantle.lock); this run leaves it alone\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(fileNames(folder), before);
        EXPECT_EQ(folder.read("rules0"), "rules of the running run");
    }
    close(held);
    const programResult r = train(folder, {"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(treesOf(folder.read("rules0")).size(), 2u);
    EXPECT_FALSE(folder.has(".brantle.lock"));
}

// One form with 40,000 readings is left out with one warning; the rest
// trains as ever, in one pass.
TEST(ReadingCap, AFormWithTooManyReadingsIsLeftOut) {
    std::string words = plainWords();
    for (int i = 0; i < 40000; ++i) words += "crowd\tlemma" + std::to_string(i) + "\n";
    struct capCase {
        std::vector<std::string> cap;
        std::string warning;
    };
    const capCase cases[] = {
        {{}, "Left out 40000 pairs of 1 full form with more than 1000 readings (option -R)\n"},
        {{"-R", "39999"}, "Left out 40000 pairs of 1 full form with more than 39999 readings (option -R)\n"},
    };
    for (const capCase& c : cases) {
        SCOPED_TRACE(c.warning);
        workFolder folder;
        folder.write("words.txt", words);
        std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules"};
        arguments.insert(arguments.end(), c.cap.begin(), c.cap.end());
        const programResult r = train(folder, arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.warning);
        EXPECT_EQ(folder.read("words_1.txt").find("crowd"), std::string::npos);
        EXPECT_FALSE(folder.has("statistics_2.txt"));
        EXPECT_GT(recordCount(folder.read("rules0")), 1);
    }
    for (const char* wrong : {"0", "-3", "many", "99999999999"}) {
        SCOPED_TRACE(wrong);
        workFolder folder;
        folder.write("words.txt", plainWords());
        const programResult r = train(folder, {"-i", "words.txt", "-f", "sugar", "-R", wrong});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "The most readings of one full form (-R) must be a number from 1 to 2147483647\n");
    }
}

// No thread can be started. On several threads that is a message naming
// what failed, a non-zero exit and the earlier rule files kept; on one
// thread the run needs none.
// ctest label: threads
TEST(ThreadStart, ARefusedThreadFailsTheRunWithAMessage) {
    programOptions how;
    how.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    how.inChild = testing_support::noThreadsStart;
    for (const char* threads : {"4", "1"}) {
        SCOPED_TRACE(threads);
        const bool refused = std::string(threads) != "1";
        workFolder folder;
        folder.write("words.txt", manyWords());
        folder.write("rules0", "rules of an earlier run");
        ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
        const programResult r =
            train(folder, {"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules", "-j", threads}, how);
        if (r.status == childSetupFailed) GTEST_SKIP() << "cannot run as an unprivileged user here";
        if (refused) {
            EXPECT_EQ(r.status, failedRun);
            EXPECT_EQ(r.err, "Cannot start a thread: Resource temporarily unavailable\n");
            EXPECT_EQ(folder.read("rules0"), "rules of an earlier run");
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(folder.read("rules0"), "rules of an earlier run");
        }
        EXPECT_EQ(leftOvers(folder), std::vector<std::string>{});
    }
}

// Pairs that cost the candidate search work out of all proportion: no short
// conversion of q(aabaaa)^m aabaa -> z(aabaad)^m aabaa gives a valid rule,
// and the search grew fourfold with each m (a minute at m = 12). It stops at
// its limit with a warning naming the pair, and the run goes on; the pair,
// without other candidates, gets the rule of its whole texts. The limit is
// 10,000 candidates, fewer for a long pair (160,000 bytes of full form and
// lemma in all): this one has 156 bytes, so the search stops soon after
// 1,025.
// ctest label: threads
TEST(HostilePairs, TheCandidateSearchOfOnePairIsBounded) {
    std::string form = "q", lemma = "z";
    for (int m = 0; m < 12; ++m) form += "aabaaa", lemma += "aabaad";
    form += "aabaa", lemma += "aabaa";
    workFolder folder;
    folder.write("words.txt", form + "\t" + lemma + "\n" + manyWords());
    const programResult r = train(folder, {"-i", "words.txt", "-f", "sugar", "-c", "0", "-o", "rules", "-j", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string warning = "Too much work for training pair " + form + "\t" + lemma + ": stopped after ";
    const size_t at = r.err.find(warning);
    ASSERT_NE(at, std::string::npos) << r.err;
    const long tried = std::stol(r.err.substr(at + warning.size()));
    EXPECT_GE(tried, 1025);
    EXPECT_LT(tried, 1025 + static_cast<long>(form.size()));  // the last level opened runs whole
    ruleFile rules;
    std::string error;
    ASSERT_TRUE(rules.parse(folder.read("rules"), error)) << error;
    bool whole = false;
    for (size_t i = 0; i < rules.size(); ++i)
        whole = whole || (rules.pattern(i) == "^" + form + "$" && rules.replacement(i) == "^" + lemma + "$");
    EXPECT_TRUE(whole);
}

// Long pairs whose search runs out (found by the fuzzer: 26 s in its build)
// spend their budget once per pass, not again at every node below: each
// pair is warned about once at most.
// ctest label: threads
TEST(HostilePairs, ALongPairSpendsItsSearchOnce) {
    std::ifstream fixture(std::string(BRANTLE_SOURCE_DIR) + "/tests/driver/longSearchPairs.txt", std::ios::binary);
    ASSERT_TRUE(fixture);
    workFolder folder;
    folder.write("words.txt", std::string(std::istreambuf_iterator<char>(fixture), {}));
    const programResult r = train(
        folder, {"-i", "words.txt", "-f", "fairly_good", "-c", "3", "-o", "rules", "-n", "21", "-j", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> warned;
    size_t warnings = 0;
    for (size_t at = r.err.find("Too much work"); at != std::string::npos; at = r.err.find("Too much work", at + 1)) {
        ++warnings;
        warned.insert(r.err.substr(at, r.err.find(": stopped", at) - at));
    }
    EXPECT_GT(warnings, 0u) << r.err;
    EXPECT_EQ(warned.size(), warnings) << r.err;
}

// A pair holding the rule notation's anchor '^': affix rules train it, a
// suffix-only training leaves it out with a warning instead of failing as a
// whole (the rule for h^ote below wrote -> write cannot be built).
TEST(NotationMarks, APairHoldingTheAnchorIsLeftOutOfSuffixRules) {
    const std::string words = "h^ote\th^ote\nnote\tnote\nwrote\twrite\nvote\tvote\n";
    const struct {
        std::vector<std::string> mode;
        bool leftOut;
    } cases[] = {{{}, false}, {{"-s"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftOut);
        workFolder folder;
        folder.write("words.txt", words);
        std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar", "-c", "0", "-o", "rules"};
        arguments.insert(arguments.end(), c.mode.begin(), c.mode.end());
        const programResult r = train(folder, arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        const bool warned =
            r.err.find("Left out 1 pair whose full form or lemma contains '^': suffix-only rules cannot hold it\n") !=
            std::string::npos;
        EXPECT_EQ(warned, c.leftOut) << r.err;
        // The sorted training pairs hold it when it is trained.
        EXPECT_EQ(folder.read("allFile.txt").find("h^ote\th^ote\n") == std::string::npos, c.leftOut);
    }
}

// Options that train, but not what the user meant: a warning says so. A
// cutoff of -1 (given as "-c -1") and the usual columns say nothing.
TEST(OptionWarnings, AColumnsOptionWithoutLemmaAndACutoffThatIsNoNumberAreWarned) {
    const struct {
        std::vector<std::string> options;
        std::string warning;
    } cases[] = {
        {{"-c", "abc"}, "Warning: the cutoff (-c) abc is not a number; it is taken as -1 (one rule file)\n"},
        {{"-n", "1", "-c", "1"}, "Warning: the columns (-n) 1 mark no lemma column (2): every lemma is empty\n"},
        {{"-n", "13", "-c", "1"}, "Warning: the columns (-n) 13 mark no lemma column (2): every lemma is empty\n"},
        {{"-c", "-1"}, ""},
        {{"-n", "21", "-c", "1"}, ""},
        {{"-c", "2"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[1]);
        workFolder folder;
        folder.write("words.txt", plainWords());
        std::vector<std::string> arguments = {"-i", "words.txt", "-f", "sugar", "-o", "rules"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const programResult r = train(folder, arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        const size_t at = r.err.find("Warning: ");
        EXPECT_EQ(at == std::string::npos ? "" : r.err.substr(at, r.err.find('\n', at) + 1 - at), c.warning);
    }
}

// Out of memory: a word list larger than the address space allowed. The
// sanitizers reserve more address space than any such limit allows.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRANTLE_UNDER_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(BRANTLE_UNDER_ASAN)
TEST(OutOfMemory, IsReportedWithANonZeroExitAndNoFileLeft) {
    workFolder folder;
    folder.write("rules0", "rules of an earlier run");
    {
        FILE* big = std::fopen(folder.file("words.txt").c_str(), "wb");
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(ftruncate(fileno(big), 256 << 20), 0);  // sparse: no disk used
        std::fclose(big);
    }
    programOptions how;
    how.inChild = [] {
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = 128 << 20;
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(childSetupFailed);
    };
    const programResult r = train(folder, {"-i", "words.txt", "-f", "sugar", "-c", "1", "-o", "rules"}, how);
    EXPECT_EQ(r.status, failedRun);
    EXPECT_EQ(r.err, "out of memory\n");
    EXPECT_EQ(folder.read("rules0"), "rules of an earlier run");
    EXPECT_EQ(leftOvers(folder), std::vector<std::string>{});
}
#endif

}  // namespace
}  // namespace brantle::driver_testing

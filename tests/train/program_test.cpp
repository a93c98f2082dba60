// brantle-train as a user runs it: help without waiting, the files it leaves
// (the trainer's rule bytes, side files only when asked), its summary, its
// errors and the progress line on a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "brantle/lemmatiser.h"
#include "brantle/version.h"
#include "run/groupedCount.h"
#include "support/pairsOfTheirOwn.h"
#include "support/program.h"
#include "support/scratch.h"
#include "train/launch.h"

namespace brantle {
namespace {

using testing_support::programResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::tempFolder;

// The programs run in temporary folders, so the sample is named from the source folder and not
// relative to the current one.
const std::string sample = std::string(BRANTLE_SOURCE_DIR) + "/data/en-sample.txt";
const std::string trainProgram = BRANTLE_TRAIN;

// A list whose homographs make a second pass.
const char* const homographs =
    "walked\twalk\ntalked\ttalk\nflies\tfly\ntries\ttry\ncats\tcat\ndogs\tdog\nleaves\tleaf\nleaves\tleave\n"
    "saw\tsee\nsaw\tsaw\nrose\trise\nrose\trose\nbabies\tbaby\njumped\tjump\n";

// Lists the entries directly in the folder, subfolders included, without going into them. The set
// makes comparisons independent of the order in which the file system returns the names.
std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

std::vector<std::string> train(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), trainProgram);
    return arguments;
}

// What the brantle program leaves in a fresh folder for the list with
// -f sugar -o rules and the cutoff, and what it prints on standard error.
struct trainerRun {
    tempFolder folder;
    std::string err;
};

// Returns nothing because ASSERT_EQ can only be used in a function that returns void; the results
// go into run instead. A failed assertion leaves this function only, so the calling test goes on.
void runTrainer(trainerRun& run, const std::string& list, int cutoff) {
    const programResult r = runProgram(
        {BRANTLE_BINARY, "-i", list, "-f", "sugar", "-c", std::to_string(cutoff), "-o", "rules"}, {},
        run.folder.path());
    ASSERT_EQ(r.status, 0) << r.err;
    run.err = r.err;
}

// A line of spaces, tabs or a lone carriage return counts as blank, and a last line without a line
// feed is still counted: "a\n \r\n\nb" gives 2.
size_t nonBlankLines(const std::string& text) {
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        count += line.find_first_not_of(" \t\r") != std::string::npos;
    return count;
}

size_t countLinesStartingWith(const std::string& text, const std::string& prefix) {
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.rfind(prefix, 0) == 0;
    return count;
}

TEST(TrainProgram, HelpAndVersionEndAtOnceWithoutReadingInput) {
    // The two inputs fail in different ways: /dev/null reports its end at once, while the open
    // pipe makes any read wait. A program that waited for a key would pass with the first and hang
    // with the second.
    for (const testing_support::silentInput input :
         {testing_support::silentInput::devNull, testing_support::silentInput::openPipe}) {
        for (const char* option : {"--help", "-h", "--version", "-V"}) {
            SCOPED_TRACE(option);
            const testing_support::launchResult r = testing_support::runWithSilentInput(train({option}), input);
            EXPECT_FALSE(r.hung);
            EXPECT_EQ(r.status, 0);
            // Tells -h and --help from the version options by their letters. For -V the third
            // character is the closing null of the string, so reading it is allowed. Standard
            // error is joined to the output here, so the exact comparison for the version also
            // rules out stray messages.
            if (option[1] == 'h' || option[2] == 'h')
                EXPECT_EQ(r.out.rfind("Usage: brantle-train [OPTION]... WORDLIST\n", 0), 0u) << r.out;
            else
                EXPECT_EQ(r.out, "brantle-train " BRANTLE_VERSION "\n");
        }
    }
}

TEST(TrainProgram, LeavesTheTrainersRuleBytesAndOnlyWhatIsAsked) {
    trainerRun reference;
    runTrainer(reference, sample, 2);
    const std::set<std::string> trainerFiles = filesIn(reference.folder.path());
    // Makes sure that the reference run left both rule files and side files; without them the
    // comparisons below would prove little.
    ASSERT_TRUE(trainerFiles.count("rules2") && trainerFiles.count("words_1.txt"));
    // Compares the files for cutoffs 0, 1 and 2, the set that the default cutoff of 2 produces.
    // The path is the name without its number, so "out/lexicon/en" stands for en0, en1 and en2 in
    // that folder.
    auto expectRules = [&](const tempFolder& folder, const std::string& path) {
        for (int j = 0; j <= 2; ++j)
            EXPECT_EQ(folder.read(path + std::to_string(j)), reference.folder.read("rules" + std::to_string(j)))
                << path << j;
    };

    {   // Into the current folder, over a rule file of an earlier run.
        tempFolder here;
        // The old content must be replaced completely, which the byte comparison below shows.
        here.write("rules0", "an earlier rule file");
        const programResult r = runProgram(train({sample}), {}, here.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(filesIn(here.path()), (std::set<std::string>{"rules0", "rules1", "rules2"}));
        expectRules(here, "rules");
    }
    {   // From a pipe, which can be read only once.
        tempFolder here;
        const programResult r = runProgram(train({"-q", "/dev/stdin"}), readFile(sample), here.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(filesIn(here.path()), (std::set<std::string>{"rules0", "rules1", "rules2"}));
        expectRules(here, "rules");
    }
    {   // Into a folder that is made, under other names.
        tempFolder here;
        // Neither out nor out/lexicon exists yet, so both levels have to be made.
        const programResult r = runProgram(train({"-o", "out/lexicon", "--name", "en", sample}), {}, here.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(filesIn(here.path()), std::set<std::string>{"out"});
        EXPECT_EQ(filesIn(here.file("out/lexicon")), (std::set<std::string>{"en0", "en1", "en2"}));
        expectRules(here, "out/lexicon/en");
    }
    {   // With the side files: those of the trainer, the same bytes, and its warnings.
        tempFolder here;
        const programResult r = runProgram(train({"--output-dir=out", "--reports", sample}), {}, here.path());
        EXPECT_EQ(r.status, 0) << r.err;
        // With --reports the folder must hold exactly what the trainer leaves, plus warnings.txt
        // for the text that the trainer prints on standard error.
        std::set<std::string> expected = trainerFiles;
        expected.insert("warnings.txt");
        EXPECT_EQ(filesIn(here.file("out")), expected);
        for (const std::string& name : trainerFiles) {
            if (name.rfind("statistics_", 0) == 0) continue;  // holds the seconds used
            EXPECT_EQ(here.read("out/" + name), reference.folder.read(name)) << name;
        }
        EXPECT_EQ(here.read("out/warnings.txt"), reference.err);
    }
}

TEST(TrainProgram, CutoffZeroHoldsTheRulesOfBothPasses) {
    tempFolder lists;
    // The list is kept in a folder of its own, so the listing of the output folder shows only what
    // the training wrote.
    const std::string list = lists.write("homographs.txt", homographs);
    trainerRun reference;
    runTrainer(reference, list, 0);
    tempFolder here;
    const programResult r = runProgram(train({"-c", "0", "-q", list}), {}, here.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(filesIn(here.path()), std::set<std::string>{"rules0"});
    EXPECT_EQ(here.read("rules0"), reference.folder.read("rules"));  // the combined file
    // Loading the file proves more than equal bytes do: the combined file is readable as one rule
    // set with two trees, as many as there were passes.
    EXPECT_EQ(ruleSet::load(here.file("rules0")).treeCount(), 2u);
}

// The summary line of one rule file, from what brantle-lemmatise -e -b
// reports for it on the list.
std::string expectedFileLine(int cutoff, const std::string& folder, const std::string& path, const std::string& list,
                             size_t& pairs) {
    // Asks a second program for the figures, so the summary is checked against an independent
    // evaluation of the finished file. The path is relative to folder, exactly as the summary
    // prints it.
    const programResult r = runProgram({BRANTLE_LEMMATISE, "-e", "-b", path, list}, {}, folder);
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream fields(r.out);
    std::string accuracy, firstAccuracy;
    size_t right = 0, ambiguous = 0, covered = 0, rules = 0, firstRight = 0;
    // The fields are read by position, so those that are not needed must be read as well. The
    // percentages stay strings, because the summary has to show the same digits. If the line has
    // fewer fields, firstAccuracy stays empty and the check below fails.
    fields >> pairs >> right >> accuracy >> ambiguous >> covered >> rules >> firstRight >> firstAccuracy;
    EXPECT_FALSE(firstAccuracy.empty()) << r.out;
    return "cutoff " + std::to_string(cutoff) + ": " + groupedCount(rules) + " rules in " + path +
           ", training pairs right: " + firstAccuracy + "% top-1, " + accuracy + "% any\n";
}

TEST(TrainProgram, SummaryGivesRulesAccuracyAndWarnings) {
    trainerRun reference;
    runTrainer(reference, sample, 2);
    // The trainer's warnings on the sample are all notes on the rule search.
    const size_t notes = nonBlankLines(reference.err);
    ASSERT_GT(notes, 0u);
    EXPECT_EQ(nonBlankLines(reference.err), countLinesStartingWith(reference.err, "***** "));

    tempFolder here;
    const programResult plain = runProgram(train({"-o", "out", sample}), {}, here.path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    size_t pairs = 0;
    std::string files;
    for (int j = 0; j <= 2; ++j)
        files += expectedFileLine(j, here.path(), "out/rules" + std::to_string(j), sample, pairs);
    EXPECT_EQ(pairs, 2000u);
    const std::string head = "trained on 2,000 distinct pairs in 1 pass, ";
    EXPECT_EQ(plain.err.rfind(head, 0), 0u) << plain.err;
    const std::string rest =
        files + "(top-1: the first lemma the file gives is the pair's; any: the pair's lemma is among those given)\n" +
        "no warnings; " + std::to_string(notes) + " notes on the rule search (harmless; ";
    EXPECT_NE(plain.err.find(" s\n" + rest + "kept by --reports)\n"), std::string::npos) << plain.err;
    EXPECT_EQ(plain.err.find("DANGER"), std::string::npos);

    // Two passes: the forms with several lemmas are right at top-1 for one of them.
    const std::string twoPasses = here.write("homographs.txt", homographs);
    const programResult homographRun = runProgram(train({"-c", "1", "-o", "two", twoPasses}), {}, here.path());
    ASSERT_EQ(homographRun.status, 0) << homographRun.err;
    size_t twoPassPairs = 0;
    const std::string twoPassFiles = expectedFileLine(0, here.path(), "two/rules0", twoPasses, twoPassPairs) +
                                     expectedFileLine(1, here.path(), "two/rules1", twoPasses, twoPassPairs);
    EXPECT_NE(homographRun.err.find("in 2 passes, "), std::string::npos) << homographRun.err;
    EXPECT_NE(homographRun.err.find(" s\n" + twoPassFiles), std::string::npos) << homographRun.err;

    const programResult reports = runProgram(train({"-o", "out", "-r", sample}), {}, here.path());
    EXPECT_EQ(reports.status, 0) << reports.err;
    EXPECT_NE(reports.err.find(rest + "in out/warnings.txt)\n"), std::string::npos) << reports.err;
    EXPECT_EQ(here.read("out/warnings.txt"), reference.err);

    // Verbose: the trainer's lines on standard output and its warnings that
    // matter, but neither its set-up line nor its notes on the rule search.
    const programResult verbose = runProgram(train({"-o", "out", "-v", sample}), {}, here.path());
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_EQ(verbose.out.find("setCompetitionFunction("), std::string::npos) << verbose.out;
    EXPECT_NE(verbose.out.find("\nDeleted "), std::string::npos);
    EXPECT_EQ(verbose.err.rfind("trained on ", 0), 0u) << verbose.err;
    EXPECT_NE(verbose.err.find(rest + "kept by --reports)\n"), std::string::npos) << verbose.err;

    // A warning that matters is counted, and shown with --verbose.
    const std::string marked = here.write("marked.txt", "a:b\tab\n" + readFile(sample));
    const programResult warned = runProgram(train({"-o", "out", "-v", marked}), {}, here.path());
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_EQ(warned.err.rfind("Left out 1 pairs ", 0), 0u) << warned.err;
    EXPECT_EQ(warned.err.find("*****"), std::string::npos) << warned.err;
    EXPECT_NE(warned.err.find("\n1 warning (above); "), std::string::npos) << warned.err;

    const programResult quiet = runProgram(train({"-o", "out", "-q", sample}), {}, here.path());
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
}

TEST(TrainProgram, ErrorsNameTheProblemWithoutWaiting) {
    tempFolder lists;
    // The first file can be read but yields no pair, and the second holds three numbers where
    // twelve are needed. Both therefore get past opening and fail on their content.
    const std::string noPairs = lists.write("noPairs.txt", "no tab on this line\n");
    const std::string badWeights = lists.write("best.txt", "1 2 3\n");
    const std::string tryHelp = "Try 'brantle-train --help' for more information.\n";
    // Mistakes on the command line give status 1 and the hint at --help; problems with files and
    // folders give status 2 and the reason alone.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{}, 1, "brantle-train: no word list given\n" + tryHelp},
        {{"--cutoff", "12", sample}, 1, "brantle-train: --cutoff: '12' is not a number from 0 to 9\n" + tryHelp},
        {{"-f", "nonesuch", sample}, 1,
         "brantle-train: unknown competition function 'nonesuch' (see --help for the names)\n" + tryHelp},
        {{"--frobnicate", sample}, 1, "brantle-train: unknown option '--frobnicate'\n" + tryHelp},
        {{"missing.txt"}, 2, "brantle-train: cannot read the word list missing.txt: No such file or directory\n"},
        {{lists.path()}, 2, "brantle-train: cannot read the word list " + lists.path() + ": it is a folder\n"},
        {{noPairs}, 2,
         "brantle-train: the word list " + noPairs +
             " holds no pairs: no line has a full form and a lemma in the columns 123\n"},
        {{"-w", "nofile.txt", sample}, 2,
         "brantle-train: Cannot read the weights file nofile.txt: No such file or directory\n"},
        {{"-w", badWeights, sample}, 2,
         "brantle-train: No weights in " + badWeights + ": its last block lacks twelve weights\n"},
        {{"-o", "taken", sample}, 2, "brantle-train: cannot use taken as the output folder: not a folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        tempFolder here;
        // This file serves two purposes: it blocks the output folder in the last case, and as the
        // only entry left afterwards it shows in every case that no output was begun.
        here.write("taken", "a file, not a folder");
        std::vector<std::string> argv = train(c.arguments);
        const programResult r = runProgram(argv, {}, here.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(filesIn(here.path()), std::set<std::string>{"taken"});  // nothing written
    }
    // Not even with an open standard input that never delivers.
    const testing_support::launchResult r =
        testing_support::runWithSilentInput(train({"missing.txt"}), testing_support::silentInput::openPipe);
    EXPECT_FALSE(r.hung);
    EXPECT_EQ(r.status, 2);
}

// A rule file that cannot be written (a full device, a folder in its
// place), or a signal while one is being written: the set is all old, none
// of the files before it is new, no temporary file is left.
TEST(TrainProgram, InterruptedWritesLeaveNoTemporaries) {
    const struct {
        const char* what;
        std::vector<std::string> environment;
        int status;
        std::string err;
    } cases[] = {
        {"signal", {"BRANTLE_TEST_KILL_AT=rules1"}, 128 + SIGTERM, ""},
        {"folder", {}, 2, "brantle-train: cannot write rules1: Is a directory\n"},
        {"full device", {}, 2, "brantle-train: cannot write rules1: No space left on device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tempFolder here;
        here.write("rules0", "earlier rules");
        if (std::string(c.what) == "folder") std::filesystem::create_directory(here.file("rules1"));
        if (std::string(c.what) == "full device" && mknod(here.file("rules1").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            continue;  // not allowed to make the device here
        const programResult r = runProgram(train({"-q", sample}), {}, here.path(), c.environment);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        const std::set<std::string> left = c.environment.empty() ? std::set<std::string>{"rules0", "rules1"}
                                                                 : std::set<std::string>{"rules0"};
        EXPECT_EQ(filesIn(here.path()), left);
        EXPECT_TRUE(here.read("rules0") == "earlier rules");
    }
}

// A list where nearly every pair needs a rule of its own: enough tree nodes
// for the trainer to report progress.
std::string manyRulesList() {
    std::string list;
    for (const auto& [form, lemma] : testing_support::pairsOfTheirOwn(3000, 7, 12345))
        list += form + "\t" + lemma + "\n";
    return list;
}

TEST(TrainProgram, ProgressLineOnlyOnATerminal) {
    tempFolder here;
    const std::string list = here.write("many.txt", manyRulesList());
    // On one thread every node is counted where progress is reported: a
    // report comes at the first 1,024 nodes.
    const testing_support::launchResult terminal =
        testing_support::runInTerminal(train({"-o", "out", "-j", "1", list}), here.path());
    EXPECT_FALSE(terminal.hung);
    EXPECT_EQ(terminal.status, 0) << terminal.out;
    // The text must begin with a carriage return, which puts it over whatever the line held
    // before.
    EXPECT_NE(terminal.out.find("\rpass 1: 1,024 nodes, "), std::string::npos) << terminal.out;
    // Before the summary only progress texts, each over the one before, the
    // last one blanked.
    const size_t summary = terminal.out.find("trained on 3,000 distinct pairs");
    ASSERT_NE(summary, std::string::npos) << terminal.out;
    // Guards the accesses below: the output needs at least a first carriage return and another one
    // directly before the summary.
    ASSERT_GE(summary, 2u);
    EXPECT_EQ(terminal.out[0], '\r');
    std::vector<std::string> texts;
    // Cuts the part before the summary at its carriage returns. In "\rpass 1\r", six blanks and
    // "\rtrained", the summary begins at 15: the first round takes 1 to 6, the second the blanks
    // from 8 to 13, and then at is 15 and the loop ends. The terminal turns line feeds into CR LF,
    // so the search also finds an end if the return before the summary is absent.
    for (size_t at = 1, end; at < summary; at = end + 1) {
        end = terminal.out.find('\r', at);
        texts.push_back(terminal.out.substr(at, end - at));
    }
    EXPECT_EQ(terminal.out[summary - 1], '\r');
    // At least one progress text and the blanks that wipe it out; with fewer there would have been
    // no progress to check.
    ASSERT_GE(texts.size(), 2u);
    const std::string& blank = texts.back();
    EXPECT_TRUE(!blank.empty() && blank.find_first_not_of(' ') == std::string::npos) << blank;
    // Stops one short of the end, since the last text is the blank one tested above.
    for (size_t k = 0; k + 1 < texts.size(); ++k)
        EXPECT_TRUE(texts[k].rfind("pass ", 0) == 0 || texts[k].rfind("training: ", 0) == 0) << texts[k];

    // Here standard error is not a terminal, so the summary must be the very first thing in it,
    // without a single carriage return to spoil a log file.
    const programResult file = runProgram(train({"-o", "out", list}), {}, here.path());
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.err.rfind("trained on 3,000 distinct pairs", 0), 0u) << file.err;
    EXPECT_EQ(file.err.find('\r'), std::string::npos);

    // On a terminal too, -q has to silence everything, the progress line as well as the summary.
    const testing_support::launchResult quiet =
        testing_support::runInTerminal(train({"-o", "out", "-q", list}), here.path());
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
}

}  // namespace
}  // namespace brantle

// The public training interface: the same rule bytes as the program, pairs
// in memory, side files only where asked, failures as exceptions.
#include "brantle/training.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/pairsOfTheirOwn.h"
#include "support/program.h"
#include "support/scratch.h"

namespace brantle {
namespace {

using testing_support::readFile;
using testing_support::tempFolder;

const std::string sample = std::string(BRANTLE_SOURCE_DIR) + "/data/en-sample.txt";

// A list whose homographs make a second pass.
const char* const homographs =
    "walked\twalk\ntalked\ttalk\nflies\tfly\ntries\ttry\ncats\tcat\ndogs\tdog\nleaves\tleaf\nleaves\tleave\n"
    "saw\tsee\nsaw\tsaw\nrose\trise\nrose\trose\nbabies\tbaby\njumped\tjump\n";

// The rule files the program writes for the list with -o rules: rules0 to
// rulesN, or with cutoff 0 the combined file rules (rules0 then holds the last
// pass's own).
std::vector<std::string> programRules(const std::string& list, const std::vector<std::string>& options, int cutoff) {
    tempFolder folder;
    // The cutoff is added here from the caller's number, so the options passed in must not carry a
    // -c of their own.
    std::vector<std::string> argv = {BRANTLE_BINARY, "-i", list, "-o", "rules", "-c", std::to_string(cutoff)};
    argv.insert(argv.end(), options.begin(), options.end());
    // The output name is relative, so the program is run with the scratch folder as its working
    // folder and the files are read back from there.
    const testing_support::programResult r = testing_support::runProgram(argv, {}, folder.path());
    // ASSERT_EQ would not compile in a function that returns a value, so after a failed run the
    // files are still read and the comparison fails as well.
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> files;
    if (cutoff == 0) return {folder.read("rules")};
    // The bound is inclusive: a cutoff of 2 reads rules0, rules1 and rules2.
    for (int j = 0; j <= cutoff; ++j) files.push_back(folder.read("rules" + std::to_string(j)));
    return files;
}

TEST(Training, GivesTheProgramsRuleBytes) {
    tempFolder folder;
    const std::string list = folder.write("homographs.txt", homographs);
    struct setting {
        std::vector<std::string> options;
        trainingOptions api;
        std::string list;
    };
    trainingOptions sugar;
    sugar.language = "en";
    trainingOptions suffix = sugar;
    suffix.suffixOnly = true;
    suffix.function = "14";
    trainingOptions parms0;
    parms0.function = "parms0";
    parms0.extra = "en";  // the former name of language, which parms0 needs
    parms0.cutoff = 1;
    trainingOptions cutoff0 = sugar;
    cutoff0.cutoff = 0;
    const setting settings[] = {
        {{"-f", "sugar", "-e", "en"}, sugar, sample},
        {{"-f", "sugar", "-e", "en"}, sugar, list},
        {{"-s", "-f", "14", "-e", "en"}, suffix, list},
        {{"-f", "parms0", "-e", "en"}, parms0, sample},
        {{"-f", "sugar", "-e", "en"}, cutoff0, list},
    };
    for (const setting& s : settings) {
        SCOPED_TRACE(s.api.function + " on " + s.list);
        const trainingResult result = train(s.list, s.api);
        EXPECT_EQ(result.ruleFiles, programRules(s.list, s.options, s.api.cutoff));
        EXPECT_EQ(result.mode, textMode::utf8);
        ASSERT_FALSE(result.passes.empty());
        EXPECT_EQ(result.passes[0].ruleFiles.size(), static_cast<size_t>(s.api.cutoff + 1));
        EXPECT_EQ(result.passes[0].ruleCounts.size(), static_cast<size_t>(s.api.cutoff + 1));
        for (size_t j = 1; j < result.passes[0].ruleCounts.size(); ++j)
            EXPECT_LE(result.passes[0].ruleCounts[j], result.passes[0].ruleCounts[j - 1]) << j;
    }
    // The homographs make a second pass, whose rules come second in the combined file.
    const trainingResult twoPasses = train(list, sugar);
    ASSERT_EQ(twoPasses.passes.size(), 2u);
    EXPECT_NE(twoPasses.passes[0].ruleFiles[0], twoPasses.ruleFiles[0]);
    const trainingResult twoPassesCutoff0 = train(list, cutoff0);
    ASSERT_EQ(twoPassesCutoff0.passes.size(), 2u);
    EXPECT_EQ(twoPassesCutoff0.ruleFiles, std::vector<std::string>{twoPasses.ruleFiles[0]});
    EXPECT_NE(twoPasses.output.find("setCompetitionFunction(functionname:sugar,extra:en"), std::string::npos);
}

TEST(Training, PairsInMemoryTrainAsTheirWordList) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string text = homographs;
    for (size_t at = 0; at < text.size();) {
        // For the first line tab is 6 and end is 11, so the words are the 6 characters from 0 and
        // the 11 - 6 - 1 = 4 from 7: walked and walk. Every line needs its newline, as a missing
        // one would make end npos and wrap at back to 0.
        const size_t tab = text.find('\t', at), end = text.find('\n', at);
        pairs.emplace_back(text.substr(at, tab - at), text.substr(tab + 1, end - tab - 1));
        at = end + 1;
    }
    tempFolder folder;
    trainingOptions options;
    options.cutoff = 1;
    EXPECT_EQ(train(pairs, options).ruleFiles, train(folder.write("list.txt", homographs), options).ruleFiles);

    // A tab separates the two words in a list, so a word containing one has no form there and must
    // be refused in memory too.
    pairs.emplace_back("bad\tform", "x");
    EXPECT_THROW(train(pairs, options), error);
}

TEST(Training, SideFilesOnlyInTheFolderAsked) {
    tempFolder work;
    tempFolder list;
    trainingOptions options;
    options.language = "en";
    options.workFolder = work.path();
    train(list.write("list.txt", homographs), options);
    for (const char* name : {"words_en1.txt", "counting.tab", "allFile.txt", "1_nexttrain", "statistics_en2.txt",
                             "numberOfRules_2.txt", "rules0"})
        EXPECT_TRUE(work.has(name)) << name;
    EXPECT_EQ(readFile(work.file("statistics_en1.txt")).find("VertexPointerCount          0\n"), 0u);

    // Without a folder nothing is left behind, neither here nor there.
    options.workFolder.clear();
    const auto before = std::distance(std::filesystem::directory_iterator(list.path()), {});
    train(list.file("list.txt"), options);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(list.path()), {}), before);
}

// Without a work folder a training makes no file at all: not in the current
// folder, where the driver names its files, and not in the temporary one.
TEST(Training, WithoutAWorkFolderNoFileIsMade) {
    tempFolder list;
    const std::string listPath = list.write("list.txt", homographs);
    tempFolder here;
    tempFolder temporary;
    const std::filesystem::path before = std::filesystem::current_path();
    const char* const tmpdir = std::getenv("TMPDIR");
    const std::string savedTmpdir = tmpdir ? tmpdir : "";
    std::filesystem::current_path(here.path());
    setenv("TMPDIR", temporary.path().c_str(), 1);
    std::vector<std::pair<std::string, std::string>> pairs = {{"leaves", "leaf"}, {"leaves", "leave"},
                                                              {"walked", "walk"}, {"flies", "fly"}};
    trainingOptions options;
    options.language = "en";
    options.verbose = true;
    // Looked at while the passes run too, as a file removed at the end
    // would not show afterwards.
    const auto isEmpty = [](const tempFolder& folder) {
        return std::filesystem::directory_iterator(folder.path()) == std::filesystem::directory_iterator();
    };
    int looks = 0;
    int filesSeen = 0;
    options.interruptionPoint = [&] {
        ++looks;
        filesSeen += !isEmpty(here) + !isEmpty(temporary);
    };
    for (const int cutoff : {0, 2}) {
        options.cutoff = cutoff;
        EXPECT_EQ(train(listPath, options).passes.size(), 2u);
        EXPECT_EQ(train(pairs, options).passes.size(), 2u);
    }
    std::filesystem::current_path(before);
    EXPECT_GT(looks, 0);
    EXPECT_EQ(filesSeen, 0);
    if (tmpdir) setenv("TMPDIR", savedTmpdir.c_str(), 1);
    else unsetenv("TMPDIR");
    for (const tempFolder* folder : {&here, &temporary, &list}) {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder->path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, folder == &list ? std::vector<std::string>{"list.txt"} : std::vector<std::string>{});
    }
}

TEST(Training, FailuresAreErrorsWithTheProgramsMessages) {
    trainingOptions options;
    struct failing {
        std::string list;
        trainingOptions options;
        std::string message;
        int status;
    };
    trainingOptions unknown;
    unknown.function = "nonesuch";
    trainingOptions noWeights;
    noWeights.function = "parms0";
    trainingOptions badCutoff;
    badCutoff.cutoff = 10;
    trainingOptions search;
    search.function = "parms";
    trainingOptions badThreads;
    badThreads.threads = -1;
    trainingOptions twoNames;
    twoNames.language = "en";
    twoNames.extra = "en";
    const failing cases[] = {
        {"/no/such/list.txt", options, "reading input file /no/such/list.txt FAILED\n", -1},
        {sample, unknown, "Unknown competition function nonesuch\n", 2},
        {sample, noWeights, "No language code given (-e option) for competition function parms0\n", -1},
        {sample, badCutoff, "cutoff 10 is not one of 0 to 9\n", 1},
        {sample, search, "the parameter search (parms) trains no rule files\n", 1},
        {sample, badThreads, "the number of threads -1 is not one of 0 (all) to 1024\n", 1},
        {sample, twoNames, "give the language code as language or as extra (its former name), not both\n", 1},
    };
    for (const failing& f : cases) {
        SCOPED_TRACE(f.message);
        try {
            train(f.list, f.options);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(f.message, 0), 0u) << e.what();
            EXPECT_EQ(e.exitStatus(), f.status);
        }
    }
}

// A rule file that cannot be made in the work folder, or a step of
// combining the passes that fails there, is an error that says what failed.
TEST(Training, UnmadeRuleFilesAreErrorsThatNameThem) {
    tempFolder list;
    const std::string listPath = list.write("list.txt", homographs);
    const struct {
        const char* planted;  // a folder where the training puts a file
        const char* message;
    } cases[] = {
        {"rules_01", "Cannot write rule file "},
        {"rules0_ambi", "Cannot copy "},
        {"rules1", "Cannot rename "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planted);
        tempFolder work;
        std::filesystem::create_directory(work.file(c.planted));
        std::filesystem::create_directory(work.file(std::string(c.planted) + "/in the way"));
        trainingOptions options;
        options.language = "en";
        options.cutoff = 1;
        options.workFolder = work.path();
        try {
            train(listPath, options);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
            EXPECT_NE(message.find(work.file(c.planted)), std::string::npos) << message;
            EXPECT_EQ(e.exitStatus(), -1);
        }
    }
}

// Runs in several threads at once give what one run gives.
trainingOptions english() {
    trainingOptions options;
    options.language = "en";
    return options;
}

// ctest label: threads
TEST(Training, ThreadsTrainIndependently) {
    const trainingOptions options = english();
    // The reference result is made before any other thread starts, so it comes from a run without
    // company.
    const std::vector<std::string> alone = train(sample, options).ruleFiles;
    // The vector has its full size before the threads start. Each thread assigns only its own
    // element and nothing is resized, so no lock is needed; k is captured by value because the
    // loop goes on changing it.
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < results.size(); ++k)
        threads.emplace_back([&, k] { results[k] = train(sample, options).ruleFiles; });
    // All threads must be joined before the results are read, and a std::thread destroyed while
    // still joinable would end the program.
    for (std::thread& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, alone);
}

// ctest label: threads
TEST(Training, OnItsOwnThreadUntilTheCallerStopsIt) {
    const trainingOptions options = english();
    const auto goOn = [] { return true; };
    const std::optional<trainingResult> whole = trainWhile(goOn, sample, options, std::chrono::milliseconds(1));
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->ruleFiles, train(sample, options).ruleFiles);

    const std::vector<std::pair<std::string, std::string>> pairs = testing_support::pairsOfTheirOwn(20000, 8, 99);
    int asked = 0;
    const auto stop = [&asked] { return ++asked < 2; };  // goes on once, then stops
    EXPECT_FALSE(trainWhile(stop, pairs, options, std::chrono::milliseconds(1)).has_value());
    EXPECT_EQ(asked, 2);  // not asked again once told to stop

    const auto fails = []() -> bool { throw std::runtime_error("caller's failure"); };
    EXPECT_THROW(trainWhile(fails, pairs, options, std::chrono::milliseconds(1)), std::runtime_error);

    trainingOptions unknown = options;
    unknown.function = "no such function";
    try {
        (void)trainWhile(goOn, sample, unknown);
        ADD_FAILURE() << "an unknown function trained";
    } catch (const error& e) {
        EXPECT_EQ(e.kind(), errorKind::usage);
        EXPECT_EQ(std::string(e.what()), "Unknown competition function no such function\n");
    }
}

}  // namespace
}  // namespace brantle

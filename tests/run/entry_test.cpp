#include "run/entry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "run/options.h"
#include "run/support.h"
#include "support/program.h"
#include "tree/competition/competition.h"

namespace brantle {
namespace {

using testing_support::argumentList;
using testing_support::programOptions;
using testing_support::programResult;
using testing_support::tempFolder;

// True when the competition holds the named function.
bool holds(const competition& comp, const char* name) {
    // The name just finds the table entry; what is compared is its pair of function pointers. That
    // way a run started with "-f 14" can be checked under the name "sugar". A name that is not in
    // the table gives false.
    for (const competitionEntry& entry : competitionFunctions)
        if (std::strcmp(entry.name, name) == 0) return comp.fixed == entry.fixed && comp.weighted == entry.weighted;
    return false;
}

// What one pass through parsing and settling gave back: the return value of settleRun, the exit
// code it set, and what both steps printed together.
struct settled {
    bool goOn;
    int exitCode;
    std::string printed;
};

// The caller owns opts and settings, so both can be examined after the call.
settled settle(const std::vector<std::string>& arguments, options& opts, settledRun& settings) {
    argumentList list(arguments);
    testing::internal::CaptureStdout();
    // EXPECT and not ASSERT: ASSERT cannot be used in a function that returns a value, and the
    // capture started above still has to be ended below.
    EXPECT_EQ(parseOptions(opts, list.argc(), list.argv()), optionsGoOn);
    // A start value that no test expects, so an expected 0 or 1 shows that settleRun really set
    // the code.
    int exitCode = -100;
    bool goOn = settleRun(opts, settings, exitCode);
    return {goOn, exitCode, testing::internal::GetCapturedStdout()};
}

// Makes a null pointer printable and keeps it apart from an empty text; building a std::string
// straight from null would be undefined.
std::string orAbsent(const char* text) { return text ? text : "<absent>"; }

TEST(Cutoff, FirstCharacterOnly) {
    EXPECT_EQ(cutoffFromText(nullptr), -1);
    EXPECT_EQ(cutoffFromText(""), -1);
    EXPECT_EQ(cutoffFromText("x"), -1);
    // The result is -1 because '-' is not a digit, not because the number was read; "10" below
    // gives 1 for the same reason, as the '0' is not looked at.
    EXPECT_EQ(cutoffFromText("-1"), -1);
    EXPECT_EQ(cutoffFromText("0"), 0);
    EXPECT_EQ(cutoffFromText("9"), 9);
    EXPECT_EQ(cutoffFromText("10"), 1);
    EXPECT_EQ(cutoffFromText("2x"), 2);
}

struct settingsCase {
    std::vector<std::string> arguments;
    bool suffixOnly;
    const char* languageCode;
    const char* bestWeightsPath;
    int32_t cutoff;
    const char* columns;
    const char* parametersPath;
    bool searchParameters;
    const char* function;  // the entry comp must hold afterwards
};

TEST(Settle, RunWideSettingsFromTheOptions) {
    const settingsCase cases[] = {
        {{"-i", "w", "-e", "en", "-s", "-f", "14", "-c", "2"}, true, "en_suffix",
         "best_en_suffix.txt", 2, "123", nullptr, false, "sugar"},
        {{"-i", "w", "-e", "en_suffix", "-f", "sugar"}, true, "en_suffix", "best_en_suffix.txt", -1,
         "123", nullptr, false, "sugar"},
        {{"-i", "w", "-e", "en_suffix", "-s", "-f", "14"}, true, "en_suffix", "best_en_suffix.txt",
         -1, "123", nullptr, false, "sugar"},
        {{"-i", "w", "-e", "da_suffix_x", "-f", "1"}, true, "da_suffix_x", "best_da_suffix_x.txt",
         -1, "123", nullptr, false, "fairly_good"},
        {{"-i", "w", "-s", "-f", "1"}, true, "xx_suffix", "best_xx_suffix.txt", -1, "123", nullptr,
         false, "fairly_good"},
        {{"-i", "w", "-e", "", "-s", "-f", "1"}, true, "_suffix", "best__suffix.txt", -1, "123",
         nullptr, false, "fairly_good"},
        {{"-i", "w", "-f", "1"}, false, nullptr, "best_.txt", -1, "123", nullptr, false,
         "fairly_good"},
        {{"-i", "w", "-e", "en", "-s-", "-f", "17", "-c", "x"}, false, "en", "best_en.txt", -1,
         "123", nullptr, false, "koud"},
        {{"-i", "w", "-f", "1", "-c", "10", "-B", "b.txt", "-n", "213"}, false, nullptr, "b.txt", 1,
         "213", nullptr, false, "fairly_good"},
        {{"-i", "w", "-f", "3", "-P", "p.txt"}, false, nullptr, "best_.txt", -1, "123", "p.txt",
         false, "affiksFEW3"},
        // the parameter search: with -p, -f0 or -f parms
        {{"-i", "w", "-p", "-f", "3", "-P", "p.txt"}, false, nullptr, "best_.txt", -1, "123",
         "p.txt", true, "parms"},
        {{"-i", "w", "-p", "-e", "nl"}, false, "nl", "best_nl.txt", -1, "123", "parms.txt", true,
         "parms"},
        {{"-i", "w", "-f0"}, false, nullptr, "best_.txt", -1, "123", nullptr, true, "parms"},
        {{"-i", "w", "-f", "parms", "-c", "0"}, false, nullptr, "best_.txt", 0, "123", nullptr, true,
         "parms"},
    };
    for (const settingsCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += "«" + a + "» ";
        options opts;
        settledRun settings;
        settled outcome = settle(c.arguments, opts, settings);
        EXPECT_TRUE(outcome.goOn) << shown << outcome.printed;
        EXPECT_EQ(outcome.exitCode, 0) << shown;
        EXPECT_EQ(settings.settings.suffixOnly, c.suffixOnly) << shown;
        EXPECT_EQ(orAbsent(settings.settings.language()), orAbsent(c.languageCode)) << shown;
        EXPECT_EQ(orAbsent(settings.bestWeightsPath), orAbsent(c.bestWeightsPath)) << shown;
        EXPECT_EQ(orAbsent(textOrNull(opts.bestWeightsPath)), orAbsent(c.bestWeightsPath)) << shown;
        EXPECT_EQ(settings.cutoff, c.cutoff) << shown;
        EXPECT_EQ(orAbsent(settings.columns), orAbsent(c.columns)) << shown;
        EXPECT_EQ(orAbsent(settings.parametersPath), orAbsent(c.parametersPath)) << shown;
        EXPECT_EQ(settings.searchParameters, c.searchParameters) << shown;
        EXPECT_TRUE(holds(settings.comp, c.function)) << shown;
        EXPECT_FALSE(settings.settings.verbose) << shown;
    }
}

TEST(Settle, ComputeParmsWithAFunctionIsRefused) {
    options opts;
    settledRun settings;
    // The table above lets -p and "-f 3" pass together because -P names a file there; without -P
    // the pair is refused with exit code 1.
    settled outcome = settle({"-i", "w", "-p", "-f", "3"}, opts, settings);
    EXPECT_FALSE(outcome.goOn);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.printed, "Option -p should not be set if option -f is set.\n");
    EXPECT_TRUE(holds(settings.comp, "koud"));  // stopped before any function was chosen
}

TEST(Settle, VerbosePrintsTheSettings) {
    {
        options opts;
        settledRun settings;
        settled outcome =
            settle({"-v", "-p", "-i", "w.txt", "-e", "en", "-c", "3", "-o", "out.lem", "-n", "213"},
                   opts, settings);
        ASSERT_TRUE(outcome.goOn);
        EXPECT_TRUE(settings.settings.verbose);
        // Position 0 means that the output starts with this line. It comes ahead of the settings
        // block, so the block is compared with the tail of the output.
        EXPECT_EQ(outcome.printed.rfind("options.computeParms == true\n", 0), 0u);
        const std::string block =
            "Wordlist:w.txt\ncutoff:3\nflex rules:out.lem\nextra name suffix:en\n"
            "columns:213 (1=word,2=lemma,3=other)\ncompetition function:parms\n"
            "parmstxt parms.txt\nbesttxt best_en.txt\n";
        // Stops the test when the output is too short: the subtraction below would wrap around and
        // substr would throw.
        ASSERT_GE(outcome.printed.size(), block.size());
        EXPECT_EQ(outcome.printed.substr(outcome.printed.size() - block.size()), block);
    }
    {
        options opts;
        settledRun settings;
        // Without -o, -e and -P the block changes shape: the rules line says that names are
        // generated, and the lines for the extra name and parmstxt are left out.
        settled outcome = settle({"-v", "-i", "w.txt", "-f", "fruit"}, opts, settings);
        ASSERT_TRUE(outcome.goOn);
        const std::string block =
            "Wordlist:w.txt\ncutoff:-1\nflex rules:automatically generated names\n"
            "columns:123 (1=word,2=lemma,3=other)\ncompetition function:fruit\nbesttxt best_.txt\n";
        ASSERT_GE(outcome.printed.size(), block.size());
        EXPECT_EQ(outcome.printed.substr(outcome.printed.size() - block.size()), block);
    }
    {
        options opts;
        settledRun settings;
        settled outcome = settle({"-i", "w.txt", "-f", "fruit"}, opts, settings);
        ASSERT_TRUE(outcome.goOn);
        EXPECT_EQ(outcome.printed.find("Wordlist:"), std::string::npos);
    }
}

// ---- the executable ----

class Executable : public ::testing::Test {
protected:
    tempFolder folder;

    // Runs brantle in the folder with an empty standard input.
    programResult run(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {BRANTLE_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return testing_support::runProgram(argv, {}, folder.path());
    }

    // Collects what a print function writes when called in the test process, for comparison with
    // what the program prints.
    std::string captured(void (*print)()) {
        testing::internal::CaptureStdout();
        print();
        return testing::internal::GetCapturedStdout();
    }

    // Word and lemma stand in the first two columns, which is how the default setting 123 reads
    // them.
    void writeWordList() { folder.write("words.txt", "walked\twalk\nworked\twork\nwalks\twalk\n"); }
};

TEST_F(Executable, NoArgumentsPointsToTheHelp) {
    programResult result = run({});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string(BRANTLE_BINARY) + " -h for usage\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(Executable, HelpAndLicenceTextsEndWithExitCodeZero) {
    std::string help = captured(printHelp);
    std::string warranty = captured(printNoWarranty);
    std::string liability = captured(printLimitationOfLiability);
    struct textCase {
        std::vector<std::string> arguments;
        std::string out;
    };
    const textCase cases[] = {
        {{"-h"}, help},
        {{"-w"}, warranty},
        {{"-r"}, liability},
        {{"-h", "-w"}, help + warranty},
        {{"-i", "words.txt", "-f", "3", "-r"}, liability},
    };
    for (const textCase& c : cases) {
        programResult result = run(c.arguments);
        EXPECT_EQ(result.status, 0) << c.arguments[0];
        EXPECT_EQ(result.out, c.out) << c.arguments[0];
        EXPECT_EQ(result.err, "") << c.arguments[0];
    }
}

// Paragraphs 11 and 12 as the system's copy of the licence has them.
TEST_F(Executable, LicenceParagraphsMatchTheInstalledLicence) {
    std::ifstream licence("/usr/share/common-licenses/GPL-2");
    if (!licence) GTEST_SKIP() << "no /usr/share/common-licenses/GPL-2 on this machine";
    std::vector<std::string> lines;
    for (std::string line; std::getline(licence, line);) lines.push_back(line);
    // Returns nine lines starting at the first one that begins with the given text, fewer if the
    // file ends sooner, and an empty text when there is no such line.
    auto paragraph = [&](const std::string& start) {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(start, 0) != 0) continue;
            for (size_t j = i; j < i + 9 && j < lines.size(); ++j) text += lines[j] + "\n";
            break;
        }
        return text;
    };
    std::string eleven = paragraph("  11. BECAUSE");
    std::string twelve = paragraph("  12. IN NO EVENT");
    // An empty paragraph means that its heading was not found in the file, and comparing would
    // then say nothing about the program.
    ASSERT_FALSE(eleven.empty());
    ASSERT_FALSE(twelve.empty());
    EXPECT_EQ(run({"-w"}).out, eleven);
    EXPECT_EQ(run({"-r"}).out, twelve);
}

TEST_F(Executable, FaultyOptionFilesEndWithExitCodeOne) {
    folder.write("argument.txt", "-i words.txt\n-w please\n");
    folder.write("letter.txt", "-i words.txt\n-");
    folder.write("outer.txt", "-f 3\n-@argument.txt\n");
    struct faultCase {
        std::vector<std::string> arguments;
        std::string out;
    };
    const faultCase cases[] = {
        {{"-@argument.txt", "-h"},
         "Option argument please provided for option letter w that doesn't use it on line 2 in "
         "option file \"argument.txt\"\n"},
        {{"-@", "letter.txt"}, "Missing option letter on line 2 in option file \"letter.txt\"\n"},
        {{"-@outer.txt"}, "Option argument please provided for option letter w that doesn't use "
                          "it on line 2 in option file \"argument.txt\"\n"},
        // An endless file is read up to the limit only.
        {{"-@", "/dev/zero"}, "Option file /dev/zero is larger than 1048576 bytes\n"},
    };
    for (const faultCase& c : cases) {
        programResult result = run(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments[0];
        EXPECT_EQ(result.out, c.out) << c.arguments[0];
        EXPECT_EQ(result.err, "") << c.arguments[0];
    }
}

TEST_F(Executable, EarlyChecksGiveTheirStreamAndExitCode) {
    writeWordList();
    folder.write("self.txt", "-@self.txt\n-c 2\n");
    struct failureCase {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;
        std::string err;
    };
    const failureCase cases[] = {
        {{"-c", "2"}, 2, "", "No training data (-i option)\n"},
        {{"-@self.txt"}, 2, "Option file self.txt is already being read\n",
         "No training data (-i option)\n"},
        {{"-@missing.txt", "-f", "3"}, 2, "Cannot open option file missing.txt\n",
         "No training data (-i option)\n"},
        {{"-i", "words.txt"}, 2, "", "No competition function defined (-f option)\n"},
        {{"-i", "words.txt", "-p", "-f", "3"}, 1,
         "Option -p should not be set if option -f is set.\n", ""},
    };
    for (const failureCase& c : cases) {
        programResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.exitCode) << c.arguments[0];
        EXPECT_EQ(result.out, c.out) << c.arguments[0];
        EXPECT_EQ(result.err, c.err) << c.arguments[0];
    }
    // the unknown name is reported after the attempt to choose it
    programResult result = run({"-i", "words.txt", "-f", "99"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "Unknown competition function 99\n");
    EXPECT_EQ(result.out.find("Wordlist:"), std::string::npos);
}

TEST_F(Executable, VerboseRunPrintsItsSettings) {
    writeWordList();
    programResult result = run({"-v", "-i", "words.txt", "-e", "en", "-s", "-f", "14", "-c", "2"});
    const std::string block =
        "Wordlist:words.txt\ncutoff:2\nflex rules:automatically generated names\n"
        "extra name suffix:en_suffix\ncolumns:123 (1=word,2=lemma,3=other)\n"
        "competition function:14\nbesttxt best_en_suffix.txt\n";
    EXPECT_NE(result.out.find(block), std::string::npos) << result.out;
}

// Whether a run took its waiting character: brantle runs in the folder with
// "x\n" waiting on its standard input, a terminal or a pipe, and the bytes
// still unread when it has ended tell. Returns the exit code (-1000 when it
// could not be run), with -1 in unread when the input could not be made.
int runWithWaitingInput(const tempFolder& folder, const std::vector<std::string>& arguments, bool terminal,
                        int& unread, std::string& out) {
    unread = -1;
    int reader = -1;
    int writer = -1;
    if (terminal) {
        writer = posix_openpt(O_RDWR | O_NOCTTY);
        if (writer < 0 || grantpt(writer) != 0 || unlockpt(writer) != 0) return -1000;
        reader = open(ptsname(writer), O_RDWR | O_NOCTTY);
    } else {
        int ends[2];
        if (pipe(ends) != 0) return -1000;
        reader = ends[0];
        writer = ends[1];
    }
    if (reader < 0 || write(writer, "x\n", 2) != 2) return -1000;
    std::vector<std::string> argv = {BRANTLE_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    programOptions how;
    how.folder = folder.path();
    how.inputDescriptor = reader;
    const programResult r = testing_support::runProgram(argv, how);
    if (r.status < 0) return -1000;
    int pending = 0;
    if (ioctl(reader, FIONREAD, &pending) == 0) unread = pending;
    close(reader);
    close(writer);
    out = r.out;
    return r.status;
}

// The waits for a character read it from a terminal; with any other input
// the program goes straight on to its exit and leaves the input alone. Only
// the start-up messages wait, not the failures of a run.
TEST_F(Executable, WaitsForACharacterOnlyAtATerminal) {
    writeWordList();
    folder.write("opts.txt", "-v\n-i words.txt\n-f 14\n");
    struct waitCase {
        std::vector<std::string> arguments;
        int exitCode;
        bool waits = true;
    };
    const waitCase cases[] = {
        {{"-c", "2"}, 2},
        {{"-i", "words.txt"}, 2},
        {{"-i", "words.txt", "-f", "nonesuch"}, 2},
        {{"-i", "words.txt", "-f", "parms0"}, 255},  // no language for the built-in weights
        {{"-@opts.txt"}, 0},  // a verbose run with one argument waits before its last line
        {{"-i", "words.txt", "-u", "none.txt"}, 2, false},
        {{"-i", "words.txt", "-u", "words.txt"}, 2, false},  // holds no weights
        {{"-i", "none.txt", "-f", "sugar"}, 255, false},
    };
    for (const waitCase& c : cases) {
        for (const bool terminal : {true, false}) {
            SCOPED_TRACE(c.arguments.back() + (terminal ? " at a terminal" : " from a pipe"));
            int unread = -1;
            std::string out;
            const int exitCode = runWithWaitingInput(folder, c.arguments, terminal, unread, out);
            if (terminal && exitCode == -1000) GTEST_SKIP() << "no pseudo-terminal here";
            EXPECT_EQ(exitCode, c.exitCode);
            ASSERT_NE(unread, -1);
            EXPECT_EQ(unread, terminal && c.waits ? 0 : 2);
            if (c.exitCode == 0) {
                EXPECT_NE(out.find("Wordlist:words.txt\n"), std::string::npos) << out;
                const std::string last = "\nSIMIL OK\n";
                ASSERT_GE(out.size(), last.size()) << out;
                EXPECT_EQ(out.substr(out.size() - last.size()), last);
            }
        }
    }
}

}  // namespace
}  // namespace brantle

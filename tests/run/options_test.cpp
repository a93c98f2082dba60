#include "run/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "run/support.h"

namespace brantle {
namespace {

using testing_support::argumentList;
using testing_support::tempFolder;

// The record as a short text: each present string as letter[value], then the
// flags that are on, then the percents that are set.
std::string describe(const options& o) {
    std::string text;
    auto add = [&](const std::string& part) {
        if (!text.empty()) text += ' ';
        text += part;
    };
    const std::pair<const char*, const std::optional<std::string>*> strings[] = {
        {"i", &o.wordlistFile}, {"c", &o.cutoff},   {"o", &o.rulesPath}, {"e", &o.language},
        {"n", &o.columns},      {"f", &o.functionName}, {"B", &o.bestWeightsPath},   {"P", &o.parametersPath}};
    for (const auto& [letter, value] : strings)
        if (*value) add(std::string(letter) + "[" + **value + "]");
    if (o.searchParameters) add("p");
    if (o.suffixOnly) add("s");
    if (o.verbose) add("v");
    if (o.minimiseWeight) add("W");
    if (o.minPercent != -1) add("L" + std::to_string(o.minPercent));
    if (o.maxPercent != -1) add("H" + std::to_string(o.maxPercent));
    return text;
}

// What one parse left behind. The record is kept as text because the options object itself ends
// with parse().
struct parseOutcome {
    int result;
    std::string record;
    std::string printed;
};

// Stdout is captured around parseOptions alone. The capture can't be nested, so this must not be
// called while another capture is open; tests that need a reference text fetch it first.
parseOutcome parse(const std::vector<std::string>& arguments) {
    // Owns the strings that argv points into, so it has to outlive the parseOptions call.
    argumentList list(arguments);
    options opts;
    testing::internal::CaptureStdout();
    int result = parseOptions(opts, list.argc(), list.argv());
    std::string printed = testing::internal::GetCapturedStdout();
    return {result, describe(opts), printed};
}

std::string helpText() {
    testing::internal::CaptureStdout();
    printHelp();
    return testing::internal::GetCapturedStdout();
}

// Start of the refusal message; the first argument left over and a line feed follow it.
const std::string mixedStyle =
    "You cannot have a command line with both option-style arguments and "
    "option-less-fixed-position arguments:";

// One row of the table below. It has no result field because each row expects optionsGoOn, even
// those that print a complaint.
struct commandLineCase {
    std::vector<std::string> arguments;
    std::string record;
    std::string printed;
};

TEST(CommandLine, FillsTheRecord) {
    // In the first row -x ends the scan with "-c" and "3" left over; since -i has already set a
    // field, "-c" is refused and 3 is not stored. In the second row nothing is set, so "a" and "b"
    // fill i and c by position. For percents, a positive -L also fills an unset H (20 gives "L20
    // H20"), while 0 or -7 leaves H unset and an H given earlier stays. Numbers beyond the int
    // range end at its nearest limit.
    const commandLineCase cases[] = {
        // the scan ends at a letter that is no option; what remains is named
        {{"-i", "words.txt", "-x", "-c", "3"}, "i[words.txt]", mixedStyle + "-c\n"},
        {{"-x", "a", "b"}, "i[a] c[b]", ""},
        {{"-:", "a"}, "i[a]", ""},
        {{"words.txt", "3", "rules.lem", "en", "123", "4"},
         "i[words.txt] c[3] o[rules.lem] e[en] n[123] f[4]", ""},
        {{"words.txt", "3", "rules.lem", "en", "123", "4", "seventh", "eighth"},
         "i[words.txt] c[3] o[rules.lem] e[en] n[123] f[4]", "Too many arguments:seventh\n"},
        {{"-i", "a", "-c", "b", "-o", "c", "-e", "d", "-n", "e", "-f", "f", "g", "h"},
         "i[a] c[b] o[c] e[d] n[e] f[f]", "Too many arguments:g\n"},
        {{"/i", "words.txt"}, "i[words.txt]", ""},
        {{"--", "words.txt"}, "i[words.txt]", ""},
        {{"-"}, "i[-]", ""},
        {{""}, "i[]", ""},
        // an option without its own text takes the next argument unless that is an option
        {{"-p", "-i", "words.txt"}, "i[words.txt] p", ""},
        {{"-p", "words.txt"}, "p", ""},
        {{"-o"}, "o[]", ""},
        {{"-i", "-c"}, "i[] c[]", ""},
        {{"-i", "", "", "words.txt"}, "i[words.txt]", ""},
        {{"-i", "-"}, "i[-]", ""},
        {{"-i", "/data/words.txt"}, "i[/data/words.txt]", ""},
        {{"-iwords.txt", "-c3"}, "i[words.txt] c[3]", ""},
        {{"-o", "rules.lem\r"}, "o[rules.lem]", ""},
        {{"-orules.lem\r"}, "o[rules.lem]", ""},
        // later values replace earlier ones
        {{"-i", "a", "-i", "b", "-e", "en", "-e", "da"}, "i[b] e[da]", ""},
        // options outside the six leave fixed-position arguments possible
        {{"-B", "b.txt", "-P", "p.txt", "-O", "x", "words.txt"}, "i[words.txt] B[b.txt] P[p.txt]",
         ""},
        // flags: on unless the argument begins with "-"
        {{"-p-", "-s", "-", "-v", "x", "-W"}, "v W", ""},
        {{"-s", "-v", "-W-"}, "s v", ""},
        // percents
        {{"-L", "20"}, "L20 H20", ""},
        {{"-L", "20", "-H", "60"}, "L20 H60", ""},
        {{"-H", "60", "-L", "5"}, "L5 H60", ""},
        {{"-H", "0"}, "H0", ""},
        {{"-L", "  -7"}, "L-7", ""},
        {{"-L", "+12abc"}, "L12 H12", ""},
        {{"-Lx"}, "L0", ""},
        {{"-L99999999999999999999"}, "L2147483647 H2147483647", ""},
        {{"-H-99999999999999999999"}, "H-2147483648", ""},
    };
    for (const commandLineCase& c : cases) {
        // The marks around each argument keep empty ones and stray blanks visible in a failure
        // message.
        std::string shown;
        for (const std::string& a : c.arguments) shown += "«" + a + "» ";
        parseOutcome outcome = parse(c.arguments);
        EXPECT_EQ(outcome.result, optionsGoOn) << shown;
        EXPECT_EQ(outcome.record, c.record) << shown;
        EXPECT_EQ(outcome.printed, c.printed) << shown;
    }
}

TEST(CommandLine, HelpAndLicenceTextsStopTheRun) {
    std::string help = helpText();
    // rfind with position 0 can match only at the start, so this is a "starts with" test. It is an
    // ASSERT because the comparisons below would mean little against a wrong help text.
    ASSERT_EQ(help.rfind("usage:\nbrantle [-@ <option file>] -i <word list>", 0), 0u);

    testing::internal::CaptureStdout();
    printNoWarranty();
    std::string warranty = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    printLimitationOfLiability();
    std::string liability = testing::internal::GetCapturedStdout();

    EXPECT_EQ(parse({"-h"}).printed, help);
    EXPECT_EQ(parse({"-?"}).printed, help);
    // On the command line, text attached to -h is ignored; in an option file the same letter with
    // a value is a fault.
    EXPECT_EQ(parse({"-hx"}).printed, help);
    EXPECT_EQ(parse({"-w"}).printed, warranty);
    EXPECT_EQ(parse({"-r"}).printed, liability);
    // A printed text does not end the parse: help and warranty both appear, in argument order, and
    // -i is still stored. Only the result tells the caller to stop.
    parseOutcome both = parse({"-h", "-w", "-i", "words.txt"});
    EXPECT_EQ(both.result, optionsTextPrinted);
    EXPECT_EQ(both.printed, help + warranty);
    EXPECT_EQ(both.record, "i[words.txt]");
}

TEST(CommandLine, HelpListsEveryCompetitionFunctionInIndexOrder) {
    std::string help = helpText();
    const char* const names[] = {"parms", "fairly_good", "even_better", "affiksFEW3",
                                 "affiksFEW", "affiksFEW2", "fixNA", "fruit", "ice", "pisang",
                                 "kiwi", "carrot", "peen", "beet", "sugar", "affiksFEW2org",
                                 "honey", "koud", "parms0", "parmsoff"};
    size_t at = help.find("-f: Name or index of comparison function");
    ASSERT_NE(at, std::string::npos);
    for (int i = 0; i < 20; ++i) {
        // The line feed, blanks and index tie the match to a whole entry start, so "1:" can't be
        // found inside "11:".
        std::string entry = "\n  " + std::to_string(i) + ":" + names[i];
        size_t next = help.find(entry, at);
        ASSERT_NE(next, std::string::npos) << entry;
        // Continuing behind the last match is what proves the order: an entry listed too early
        // would no longer be found.
        at = next + 1;
    }
    EXPECT_EQ(help.back(), '\n');
    // The first line feed after the last entry is also the final character, so nothing follows the
    // list in the help.
    EXPECT_EQ(help.find('\n', help.find("  19:parmsoff")), help.size() - 1);
}

TEST(CommandLine, LicenceParagraphsAreNineLinesEach) {
    for (int letter : {'w', 'r'}) {
        options opts;
        optionFilesBeingRead reading;
        testing::internal::CaptureStdout();
        // Applies the letter directly with a null argument, without any scan; the list of files
        // being read is needed only to satisfy the call.
        EXPECT_EQ(applyOption(opts, letter, nullptr, reading), optionsTextPrinted);
        std::string text = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
        EXPECT_EQ(text.rfind(letter == 'w' ? "  11. BECAUSE" : "  12. IN NO EVENT", 0), 0u);
        for (char c : text) EXPECT_FALSE(c >= 'a' && c <= 'z') << text;
    }
}

TEST(CommandLine, ParsingTwiceStartsTheScanAfresh) {
    EXPECT_EQ(parse({"-i", "a", "-c", "1"}).record, "i[a] c[1]");
    // The first parse ends at index 5, past the three entries of this argv. A position carried
    // over would therefore lose both "b" and "2".
    EXPECT_EQ(parse({"b", "2"}).record, "i[b] c[2]");
}

// Two scans in step over different command lines, each with its own record:
// neither sees the other's position, argument or values.
TEST(CommandLine, ScansInStepKeepApart) {
    argumentList first({"-i", "a.txt\r", "-c1", "-v", "on", "rest"});
    argumentList second({"-e", "en", "-o", "-i", "b.txt", "-p"});
    optionScanner firstScan, secondScan;
    options firstRecord, secondRecord;
    optionFilesBeingRead firstReading, secondReading;
    std::vector<std::string> firstArguments, secondArguments;
    bool firstDone = false, secondDone = false;
    // The scans have different lengths, three options against four, so each has its own done flag
    // and the longer one goes on alone.
    while (!firstDone || !secondDone) {
        if (!firstDone) {
            int letter = nextOption(firstScan, first.argc(), first.argv());
            firstDone = letter == endOfOptions;
            if (!firstDone) {
                firstArguments.push_back(firstScan.argument.value_or("<none>"));
                applyOption(firstRecord, letter, textOrNull(firstScan.argument), firstReading);
            }
        }
        if (!secondDone) {
            int letter = nextOption(secondScan, second.argc(), second.argv());
            secondDone = letter == endOfOptions;
            if (!secondDone) {
                secondArguments.push_back(secondScan.argument.value_or("<none>"));
                applyOption(secondRecord, letter, textOrNull(secondScan.argument), secondReading);
            }
        }
    }
    // The carriage return is already gone from the scanned argument, and "1" comes from the text
    // attached to -c.
    EXPECT_EQ(firstArguments, (std::vector<std::string>{"a.txt", "1", "on"}));
    // -o is followed by another option and -p by nothing; both yield an empty argument, not an
    // absent one.
    EXPECT_EQ(secondArguments, (std::vector<std::string>{"en", "", "b.txt", ""}));
    // The index counts the program name as 0, so "rest" is entry 6.
    EXPECT_EQ(firstScan.index, 6);  // stops at "rest"
    EXPECT_EQ(secondScan.index, second.argc());
    EXPECT_EQ(describe(firstRecord), "i[a.txt] c[1] v");
    EXPECT_EQ(describe(secondRecord), "i[b.txt] o[] e[en] p");
}

TEST(CommandLine, ParsesIntoSeparateRecordsDoNotMix) {
    argumentList first({"-i", "a.txt", "-e", "", "-L", "20"});
    argumentList second({"b.txt", "3"});
    options firstRecord, secondRecord;
    EXPECT_EQ(parseOptions(firstRecord, first.argc(), first.argv()), optionsGoOn);
    EXPECT_EQ(parseOptions(secondRecord, second.argc(), second.argv()), optionsGoOn);
    EXPECT_EQ(describe(firstRecord), "i[a.txt] e[] L20 H20");
    EXPECT_EQ(describe(secondRecord), "i[b.txt] c[3]");
    // an empty value is given, unlike one never given
    EXPECT_EQ(firstRecord.language, std::optional<std::string>(""));
    EXPECT_EQ(secondRecord.language, std::nullopt);
}

// ---- option files ----

class OptionFile : public ::testing::Test {
protected:
    tempFolder folder;

    // Uses the same file name on each call, so a later call replaces the earlier content and a
    // test can work out the path beforehand with folder.file("opts.txt"). The arguments in after
    // stand behind -@ and are therefore handled once the file has been read.
    parseOutcome parseFile(const std::string& content, std::vector<std::string> after = {}) {
        std::string path = folder.write("opts.txt", content);
        std::vector<std::string> arguments = {"-@", path};
        arguments.insert(arguments.end(), after.begin(), after.end());
        return parse(arguments);
    }
    // For use as a value inside an option file, where the surrounding quotes are stripped.
    std::string quotedPath(const std::string& name) { return "\"" + folder.file(name) + "\""; }
};

struct fileCase {
    std::string content;
    std::string record;
};

TEST_F(OptionFile, ReadsValuesLineByLine) {
    // With the three characters of "-i " this makes exactly 998, the most that one read takes in.
    const std::string longValue(995, 'a');
    // Quotes are stripped only if the last matching quote on the line is followed by nothing but
    // blanks or a ";" comment. In "'a' ; b 'c" the last quote is followed by c, so the whole text
    // stays as it is; in "\"a\" \t; b \"c\"" it ends the line, so just the outer pair goes.
    // Without quotes, ";" is part of the value. An unknown letter skips its line here, whereas on
    // the command line it ends the scan.
    const fileCase cases[] = {
        {"  -i  'my words.txt'  ; main list\n", "i[my words.txt]"},
        {"-i my words.txt ; main list\n", "i[my words.txt ; main list]"},
        {"\t-i\t\"it's mine\"\t\n", "i[it's mine]"},
        {"-i ''\n", "i[]"},
        {"-i\n", "i[]"},
        {"-iwords.txt\n", "i[words.txt]"},
        {"-i 'unclosed\n", "i['unclosed]"},
        {"-i '\n", "i[']"},
        {"-i 'a' b\n", "i['a' b]"},
        {"-i 'a' ; b 'c\n", "i['a' ; b 'c]"},
        {"-i \"a\" \t; b \"c\"\n", "i[a\" \t; b \"c]"},
        {"-i \"a;b\" ;\n", "i[a;b]"},
        {"-i words.txt \t\v\f\r\n", "i[words.txt]"},
        {"-i words.txt\r\n-c 3\r\n", "i[words.txt] c[3]"},
        {"-i words.txt", "i[words.txt]"},
        {"; -i commented\nwords -i ignored\n-e en\n", "e[en]"},
        {"-\n-c 3\n", "c[3]"},
        {"-\r\n-c 3\n", "c[3]"},
        {"- c 3\n", ""},
        {"-x y\n-c 3\n", "c[3]"},
        {"-p\n-s -\n-v x\n-W\n", "p v W"},
        {"-L 20\n-H 60\n", "L20 H60"},
        {"-i a\n-i b\n", "i[b]"},
        {"", ""},
        {"\n\n\n", ""},
        // a line of 998 characters is read whole; its line feed becomes a line of its own
        {"-i " + longValue + "\n-c 3\n", "i[" + longValue + "] c[3]"},
        // a longer line goes on as a further line
        {"-e en" + std::string(993, ' ') + "-c 4\n", "c[4] e[en]"},
        {"-e " + std::string(995, 'b') + "-c 4\n", "c[4] e[" + std::string(995, 'b') + "]"},
    };
    for (const fileCase& c : cases) {
        parseOutcome outcome = parseFile(c.content);
        EXPECT_EQ(outcome.result, optionsGoOn) << c.content;
        EXPECT_EQ(outcome.record, c.record) << c.content;
        EXPECT_EQ(outcome.printed, "") << c.content;
    }
}

TEST_F(OptionFile, FileValuesAndCommandLineMix) {
    // an option file sets one of the six fields, so a bare argument after it is refused
    parseOutcome outcome = parseFile("-i words.txt\n", {"-c", "2", "extra"});
    // The refusal of "extra" does not undo what came before it: values from the file and from -c
    // both stay.
    EXPECT_EQ(outcome.record, "i[words.txt] c[2]");
    EXPECT_EQ(outcome.printed, mixedStyle + "extra\n");
    // the command line after the file replaces its values
    EXPECT_EQ(parseFile("-i a\n-e en\n", {"-i", "b"}).record, "i[b] e[en]");
}

TEST_F(OptionFile, HelpInAFileStopsTheRun) {
    std::string help = helpText();
    // As on the command line, the lines after -h are still applied, and the result from the file
    // becomes the result of the parse.
    parseOutcome outcome = parseFile("-h\n-i words.txt\n");
    EXPECT_EQ(outcome.result, optionsTextPrinted);
    EXPECT_EQ(outcome.printed, help);
    EXPECT_EQ(outcome.record, "i[words.txt]");
    // a carriage return after the letter is no value
    EXPECT_EQ(parseFile("-h\r\n").printed, help);
}

TEST_F(OptionFile, FaultyFileIsRefusedBeforeAnythingIsApplied) {
    // Needed before parseFile writes the file, because the expected messages contain the path.
    std::string path = folder.file("opts.txt");
    struct faultCase {
        std::string content;
        std::string printed;
    };
    const faultCase cases[] = {
        {"-i words.txt\n-h x\n",
         "Option argument x provided for option letter h that doesn't use it on line 2 in option "
         "file \"" + path + "\"\n"},
        {"-w ''\n", "Option argument  provided for option letter w that doesn't use it on line 1 "
                    "in option file \"" + path + "\"\n"},
        {"-i words.txt\n-", "Missing option letter on line 2 in option file \"" + path + "\"\n"},
        {"-i words.txt\n  \t-", "Missing option letter on line 2 in option file \"" + path + "\"\n"},
        // the "-" is the last character of a 998-character read
        {std::string(997, ' ') + "-h\n",
         "Missing option letter on line 1 in option file \"" + path + "\"\n"},
        // every read counts as a line
        {std::string(998, 'x') + "\n-r y\n",
         "Option argument y provided for option letter r that doesn't use it on line 3 in option "
         "file \"" + path + "\"\n"},
    };
    for (const faultCase& c : cases) {
        // The trailing -h and -c would print help and set c if the parse went on after the fault.
        parseOutcome outcome = parseFile(c.content, {"-h", "-c", "3"});
        EXPECT_EQ(outcome.result, optionsFailed) << c.content;
        EXPECT_EQ(outcome.printed, c.printed) << c.content;
        // Empty even where a good "-i words.txt" precedes the faulty line, which shows the file is
        // checked as a whole before its values are stored.
        EXPECT_EQ(outcome.record, "") << c.content;
    }
}

TEST_F(OptionFile, MissingFileIsReportedAndSkipped) {
    std::string missing = folder.file("absent.txt");
    parseOutcome outcome = parse({"-@", missing, "-i", "words.txt"});
    EXPECT_EQ(outcome.result, optionsGoOn);
    EXPECT_EQ(outcome.printed, "Cannot open option file " + missing + "\n");
    EXPECT_EQ(outcome.record, "i[words.txt]");
    // Without a file name, -@ gets an empty one and the message ends in a blank.
    EXPECT_EQ(parse({"-@"}).printed, "Cannot open option file \n");
}

TEST_F(OptionFile, NestedFilesApplyInOrder) {
    folder.write("inner.txt", "-c 3\n-e inner\n");
    parseOutcome outcome =
        parseFile("-e outer\n-@ " + quotedPath("inner.txt") + "\n-i words.txt\n");
    EXPECT_EQ(outcome.result, optionsGoOn);
    // The nested file takes effect at the place of its -@ line: "inner" replaces the earlier
    // "outer", and -i follows after.
    EXPECT_EQ(outcome.record, "i[words.txt] c[3] e[inner]");

    folder.write("inner.txt", "-w\n");
    // The result of the nested file is passed up through the outer one.
    EXPECT_EQ(parseFile("-@" + folder.file("inner.txt") + "\n").result, optionsTextPrinted);
}

TEST_F(OptionFile, FaultInANestedFileStopsEverything) {
    std::string inner = folder.write("inner.txt", "-r x\n");
    parseOutcome outcome =
        parseFile("-e en\n-@" + inner + "\n-c 3\n", {"-i", "words.txt", "-h"});
    EXPECT_EQ(outcome.result, optionsFailed);
    // The check made before applying covers one file, not those it names. So "-e en" is already
    // stored when the nested fault turns up; "-c 3" and the rest of the command line are not
    // reached.
    EXPECT_EQ(outcome.record, "e[en]");
    EXPECT_EQ(outcome.printed, "Option argument x provided for option letter r that doesn't use "
                               "it on line 1 in option file \"" + inner + "\"\n");
}

TEST_F(OptionFile, FileThatIsAlreadyBeingReadIsRefused) {
    std::string self = folder.file("opts.txt");
    parseOutcome outcome = parseFile("-i words.txt\n-@" + self + "\n-c 3\n");
    EXPECT_EQ(outcome.result, optionsGoOn);
    // Refusing the nested read skips just that line; "-c 3" after it still counts.
    EXPECT_EQ(outcome.record, "i[words.txt] c[3]");
    EXPECT_EQ(outcome.printed, "Option file " + self + " is already being read\n");

    // through another file and under another name of the same file
    std::string otherName = folder.path() + "/./opts.txt";
    folder.write("second.txt", "-e en\n-@" + otherName + "\n");
    // Here opts.txt names second.txt, which names opts.txt again. The "/./" spelling is recognised
    // as the same file, yet the message shows the name as it was written.
    outcome = parseFile("-i words.txt\n-@" + folder.file("second.txt") + "\n-c 3\n");
    EXPECT_EQ(outcome.result, optionsGoOn);
    EXPECT_EQ(outcome.record, "i[words.txt] c[3] e[en]");
    EXPECT_EQ(outcome.printed, "Option file " + otherName + " is already being read\n");

    // reading the same file again after it is done is fine
    folder.write("second.txt", "-c 4\n");
    std::string second = folder.file("second.txt");
    outcome = parseFile("-@" + second + "\n-@" + second + "\n");
    EXPECT_EQ(outcome.printed, "");
    EXPECT_EQ(outcome.record, "c[4]");
}

// Which files are being read belongs to one parse: a refusal, or a parse that
// stopped at a fault inside a nested file, leaves nothing behind for the next.
TEST_F(OptionFile, FilesBeingReadBelongToOneParse) {
    std::string self = folder.file("opts.txt");
    const std::string refused = "Option file " + self + " is already being read\n";
    for (int parse = 0; parse < 2; ++parse) {
        parseOutcome outcome = parseFile("-@" + self + "\n-c 3\n");
        EXPECT_EQ(outcome.result, optionsGoOn) << parse;
        EXPECT_EQ(outcome.printed, refused) << parse;
        // This is the check that would catch a leftover entry: the second round would then refuse
        // opts.txt at once with the same message, but "c[3]" would be missing.
        EXPECT_EQ(outcome.record, "c[3]") << parse;
    }

    std::string faulty = folder.write("faulty.txt", "-h x\n");
    EXPECT_EQ(parseFile("-@" + faulty + "\n").result, optionsFailed);
    // The failed parse was left from inside two open files. Had opts.txt stayed on a shared list,
    // this parse would print a refusal and store nothing.
    parseOutcome again = parseFile("-e en\n");
    EXPECT_EQ(again.printed, "");
    EXPECT_EQ(again.record, "e[en]");

    // the list is the caller's: a file on it is refused, and it is left as it was
    folder.write("opts.txt", "-@" + self + "\n-c 3\n");
    options opts;
    // Lists the file as being read before the call, so the whole file is refused and even "-c 3"
    // is not applied.
    optionFilesBeingRead reading = {self};
    testing::internal::CaptureStdout();
    EXPECT_EQ(readOptionFile(opts, self.c_str(), reading), optionsGoOn);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), refused);
    EXPECT_EQ(describe(opts), "");
    reading.clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(readOptionFile(opts, self.c_str(), reading), optionsGoOn);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), refused);  // only the nested -@ is refused
    EXPECT_EQ(describe(opts), "c[3]");
    // The file was on the list during the read, or its nested -@ would not have been refused; it
    // is taken off again on return.
    EXPECT_TRUE(reading.empty());
}

}  // namespace
}  // namespace brantle

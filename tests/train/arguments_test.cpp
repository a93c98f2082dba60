// The command line of brantle-train: long and short forms, values joined or
// apart, and the messages of every kind of mistake.
#include "run/trainArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brantle {
namespace {

// Puts a program name first, as main would receive it. The pointers refer to the strings in words,
// so words must not change once they are collected. There is no closing null pointer, so the
// parser has to stop at the count. Both vectors are gone when the result is used, so the result
// must not point into them.
parsedArguments parse(std::vector<std::string> words) {
    words.insert(words.begin(), "brantle-train");
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    return parseTrainArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(TrainArguments, DefaultsAndEveryOption) {
    const parsedArguments plain = parse({"list.txt"});
    // Stops here if parsing failed, since the arguments would then say nothing about the defaults;
    // the message is printed as the reason.
    ASSERT_EQ(plain.what, parsedArguments::run) << plain.message;
    const trainArguments& d = plain.arguments;
    EXPECT_EQ(d.wordList, "list.txt");
    EXPECT_EQ(d.function, "sugar");
    EXPECT_EQ(d.cutoff, 2);
    EXPECT_EQ(d.outputDir, ".");
    EXPECT_EQ(d.name, "rules");
    EXPECT_EQ(d.columns, "123");
    EXPECT_EQ(d.threads, 0);
    EXPECT_FALSE(d.language || d.suffixOnly || d.reports || d.verbose || d.quiet || !d.weightsFile.empty());

    // The same settings spelled long with '=', long with the value apart,
    // short apart, short joined and bundled, abbreviated.
    const std::vector<std::vector<std::string>> spellings = {
        {"--function=peen", "--cutoff=4", "--suffix-only", "--language=da", "--columns=213", "--output-dir=out",
         "--name=lex", "--reports", "--threads=3", "--verbose", "list.txt"},
        {"--function", "peen", "--cutoff", "4", "--suffix-only", "--language", "da", "--columns", "213",
         "--output-dir", "out", "--name", "lex", "--reports", "--threads", "3", "--verbose", "list.txt"},
        {"-f", "peen", "-c", "4", "-s", "-l", "da", "-n", "213", "-o", "out", "--name", "lex", "-r", "-j", "3", "-v",
         "list.txt"},
        {"list.txt", "-fpeen", "-c4", "-srv", "-lda", "-n213", "-oout", "--name=lex", "-j3"},
        {"--func=peen", "--cut=4", "--suf", "--lang=da", "--col=213", "--out=out", "--na=lex", "--rep", "--thr=3",
         "--verb", "--", "list.txt"},
    };
    // Every row must give the same settings. The word list may stand before the options, and -srv
    // sets three switches at once. An abbreviation need only be long enough to be unique: --cut
    // will do for --cutoff.
    for (const auto& words : spellings) {
        const parsedArguments p = parse(words);
        // The first word differs from row to row, so it is enough to tell which spelling failed.
        SCOPED_TRACE(words[0]);
        ASSERT_EQ(p.what, parsedArguments::run) << p.message;
        const trainArguments& a = p.arguments;
        EXPECT_EQ(a.wordList, "list.txt");
        EXPECT_EQ(a.function, "peen");
        EXPECT_EQ(a.cutoff, 4);
        EXPECT_TRUE(a.suffixOnly);
        // The language is optional; value_or turns a missing one into a failed comparison instead
        // of reading an empty optional.
        EXPECT_EQ(a.language.value_or(""), "da");
        EXPECT_EQ(a.columns, "213");
        EXPECT_EQ(a.outputDir, "out");
        EXPECT_EQ(a.name, "lex");
        EXPECT_TRUE(a.reports);
        EXPECT_EQ(a.threads, 3);
        EXPECT_TRUE(a.verbose);
    }

    // After "--" nothing is an option any more, so a word list whose name starts with a hyphen is
    // accepted.
    const parsedArguments weights = parse({"-w", "best_en.txt", "-q", "--", "-list-"});
    ASSERT_EQ(weights.what, parsedArguments::run) << weights.message;
    EXPECT_EQ(weights.arguments.weightsFile, "best_en.txt");
    EXPECT_TRUE(weights.arguments.quiet);
    EXPECT_EQ(weights.arguments.wordList, "-list-");
    // Functions by index, and parms0 with a language that has weights.
    EXPECT_EQ(parse({"-f", "14", "x"}).what, parsedArguments::run);
    EXPECT_EQ(parse({"-f", "parms0", "-l", "en", "x"}).what, parsedArguments::run);
}

// Several of these lines would be errors without the help or version option: 99 is outside the
// range of --cutoff, and a and b are two word lists. The option also counts when it comes last or
// is abbreviated.
TEST(TrainArguments, HelpAndVersionWinOverTheRest) {
    EXPECT_EQ(parse({"--help"}).what, parsedArguments::help);
    EXPECT_EQ(parse({"-h", "--cutoff=99"}).what, parsedArguments::help);
    EXPECT_EQ(parse({"list.txt", "--he"}).what, parsedArguments::help);
    EXPECT_EQ(parse({"--version"}).what, parsedArguments::version);
    EXPECT_EQ(parse({"-V", "a", "b"}).what, parsedArguments::version);
}

TEST(TrainArguments, MistakesAreNamed) {
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{}, "no word list given"},
        {{"a", "b"}, "one word list only; also given: 'b'"},
        {{"--bogus", "x"}, "unknown option '--bogus'"},
        {{"-x", "x"}, "unknown option '-x'"},
        {{"--c=1", "x"}, "ambiguous option '--c'"},
        {{"--ver", "x"}, "ambiguous option '--ver'"},
        {{"x", "--cutoff"}, "option '--cutoff' needs a value"},
        {{"x", "-c"}, "option '-c' needs a value"},
        {{"--reports=yes", "x"}, "option '--reports' takes no value"},
        {{"-c", "10", "x"}, "--cutoff: '10' is not a number from 0 to 9"},
        {{"-c", "-1", "x"}, "--cutoff: '-1' is not a number from 0 to 9"},
        {{"--cutoff=2x", "x"}, "--cutoff: '2x' is not a number from 0 to 9"},
        {{"-j", "1025", "x"}, "--threads: '1025' is not a number from 0 to 1024"},
        {{"-n", "1", "x"}, "--columns: '1' must mark the full form (1) and the lemma (2)"},
        {{"--name=a/b", "x"}, "--name: 'a/b' is not a file name (empty, or holds '/')"},
        {{"--name=", "x"}, "--name: '' is not a file name (empty, or holds '/')"},
        {{"-o", "", "x"}, "--output-dir: the folder name is empty"},
        {{"-l", "", "x"}, "--language: the language code is empty"},
        {{"-l", "../x", "x"}, "--language: '../x' must not contain '/' or be '.' or '..'"},
        {{"--language=..", "x"}, "--language: '..' must not contain '/' or be '.' or '..'"},
        {{"-f", "nonesuch", "x"}, "unknown competition function 'nonesuch' (see --help for the names)"},
        {{"-f", "parms", "x"},
         "--function parms is the parameter search, which trains no rule files (brantle -p runs it)"},
        {{"-f", "0", "x"}, "--function 0 is the parameter search, which trains no rule files (brantle -p runs it)"},
        {{"-f", "parms0", "-l", "xx", "x"},
         "--function parms0 needs a --language with built-in weights: da, daSP, en, fr, ge, is, la, el, ru, nl, "
         "pl, sl, sv"},
        {{"-w", "best.txt", "-f", "sugar", "x"}, "--weights and --function exclude each other"},
        {{"-v", "-q", "x"}, "--verbose and --quiet exclude each other"},
    };
    for (const auto& c : cases) {
        const parsedArguments p = parse(c.words);
        EXPECT_EQ(p.what, parsedArguments::usageError) << c.message;
        EXPECT_EQ(p.message, c.message);
    }
}

TEST(TrainArguments, HelpListsTheFunctionsAndFitsTheTerminal) {
    const std::string help = trainHelpText();
    // The space before the name and the character after it keep a short name from matching inside
    // a longer one. In the same way the search for " parms," below does not hit parms0.
    for (const char* name : {"fairly_good,", "sugar,", "affiksFEW2org,", "koud,", "parms0 (with"})
        EXPECT_NE(help.find(std::string(" ") + name), std::string::npos) << name;
    EXPECT_EQ(help.find(" parms,"), std::string::npos);  // the parameter search trains no rules
    // Goes from line feed to line feed, so end - at is the length of one line in bytes without its
    // line feed. Text after the last line feed would not be measured.
    for (size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, 79u) << help.substr(at, end - at);
}

}  // namespace
}  // namespace brantle

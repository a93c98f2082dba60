#include "run/optionParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brantle {
namespace {

enum { function, cutoff, quiet, verbose, jobs, lang, language, help };

const optionSpec options[] = {
    {function, "function", 'f', optionValue::required},
    {cutoff, "cutoff", 'c', optionValue::required},
    {quiet, "quiet", 'q'},
    {verbose, "verbose", 'v'},
    {jobs, "jobs", 'j', optionValue::required, true},
    {lang, "lang", 0, optionValue::required},
    {language, "language", 0, optionValue::required},
    {help, "help", 'h', optionValue::optional},
};

const optionSyntax everything{.abbreviations = true, .bundling = true, .attachedValues = true};
const optionSyntax attached{.attachedValues = true};
const optionSyntax wholeArguments{};

// The parse as one line: each option as its spelling (=value when it has
// one), the operands in brackets, then the error after '!'.
std::string describe(const parsedCommandLine& parsed) {
    std::string text;
    for (const optionUse& use : parsed.options)
        text += use.spelling + (use.hasValue ? "=" + use.value : "") + " ";
    text += "[";
    for (size_t k = 0; k < parsed.operands.size(); ++k) text += (k ? "," : "") + parsed.operands[k];
    text += "]";
    if (!parsed.error.empty()) text += " ! " + parsed.error;
    return text;
}

std::string parse(const optionSyntax& syntax, std::vector<std::string> words) {
    std::vector<const char*> argv{"program"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    return describe(parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, syntax));
}

struct parseCase {
    const optionSyntax* syntax;
    std::vector<std::string> words;
    std::string expected;
};

TEST(OptionParser, ReadsEachWayOfWritingOptions) {
    const parseCase cases[] = {
        // Values: after '=', attached to the letter, or the next argument
        // whatever it looks like.
        {&everything, {"--function=dice", "list"}, "--function=dice [list]"},
        {&everything, {"--function", "-x"}, "--function=-x []"},
        {&everything, {"-fdice", "-c", "--"}, "-f=dice -c=-- []"},
        {&everything, {"--cutoff="}, "--cutoff= []"},
        // Bundled flags, the last letter may take the next argument.
        {&everything, {"-qv", "-qc1", "-vf", "dice"}, "-q -v -q -c=1 -v -f=dice []"},
        // Long names cut short: unique prefixes only, an exact name wins.
        {&everything, {"--cut=1", "--verb"}, "--cutoff=1 --verbose []"},
        {&everything, {"--lang=de", "--langu", "de"}, "--lang=de --language=de []"},
        // An optional value is only the rest of the argument.
        {&everything, {"--help=x", "-hx", "-h", "y"}, "--help=x -h=x -h [y]"},
        // Operands: "-" and "" are ones; "--" makes all that follows one.
        {&everything, {"-", "", "--", "-q", "--"}, "[-,,-q,--]"},
        {&wholeArguments, {"a", "-q", "b", "--quiet"}, "-q --quiet [a,b]"},
        // A value the program words the lack of itself.
        {&everything, {"-q", "-j"}, "-q -j []"},
        {&attached, {"--jobs"}, "--jobs []"},
        {&attached, {"-fdice", "--function=x", "-hx"}, "-f=dice --function=x -h=x []"},
    };
    for (const parseCase& c : cases) EXPECT_EQ(parse(*c.syntax, c.words), c.expected) << c.words.front();
}

TEST(OptionParser, StopsAtTheFirstMistakeAndNamesIt) {
    const parseCase cases[] = {
        {&everything, {"a", "--bogus=1", "b", "-z"}, "[a] ! unknown option '--bogus'"},
        {&everything, {"-qz", "-q"}, "-q [] ! unknown option '-z'"},
        {&everything, {"---x"}, "[] ! unknown option '---x'"},
        {&everything, {"--l=1"}, "[] ! ambiguous option '--l'"},
        {&everything, {"--la"}, "[] ! ambiguous option '--la'"},
        {&everything, {"--=x"}, "[] ! ambiguous option '--'"},
        {&everything, {"--qui=1"}, "[] ! option '--quiet' takes no value"},
        {&everything, {"x", "--cut"}, "[x] ! option '--cutoff' needs a value"},
        {&everything, {"-qc"}, "-q [] ! option '-c' needs a value"},
        // Without abbreviations or bundling.
        {&attached, {"--cut=1"}, "[] ! unknown option '--cut'"},
        {&attached, {"--=x"}, "[] ! unknown option '--'"},
        {&attached, {"-qv"}, "[] ! option '-q' takes no value"},
        {&attached, {"-zq"}, "[] ! unknown option '-z'"},
        {&attached, {"--function"}, "[] ! option '--function' needs a value"},
        // Whole arguments only: an argument is an option as it stands.
        {&wholeArguments, {"-qv"}, "[] ! unknown option '-qv'"},
        {&wholeArguments, {"--quiet=1"}, "[] ! unknown option '--quiet=1'"},
        {&wholeArguments, {"-fdice"}, "[] ! unknown option '-fdice'"},
    };
    for (const parseCase& c : cases) EXPECT_EQ(parse(*c.syntax, c.words), c.expected) << c.words.front();
}

TEST(OptionParser, UsageErrorsPointToTheHelp) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(reportUsageError("prog", "unknown option '-z'"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "prog: unknown option '-z'\nTry 'prog --help' for more information.\n");
}

}  // namespace
}  // namespace brantle

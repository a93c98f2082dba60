#include "run/options.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/printable.h"

namespace brantle {

namespace {

// One read of an option file takes at most this many characters; a longer
// line is read as several lines.
constexpr size_t maxReadLength = 998;

// A null argument stores an empty string, so the field still counts as given when parseOptions
// looks for set fields.
void replaceText(std::optional<std::string>& field, const char* text) { field = text ? text : ""; }

// Unlike isspace, this does not depend on the locale and accepts a negative char.
bool isTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Arguments that switch a flag: on unless the argument begins with "-".
bool flagValue(const char* argument) { return !argument || argument[0] != '-'; }

// What one read line of an option file holds.
struct optionLine {
    enum kind { nothing, missingLetter, option } what = nothing;
    int letter = 0;
    std::string value;
    // Tells a given empty value, such as two quotes with nothing between them, from no value.
    bool present = false;
};

// Splits a line into letter and value, dropping blanks before the dash and white space around the
// value: "-c 3" gives the letter c and the value "3".
optionLine readOptionLine(const std::string& line) {
    optionLine result;
    const char* p = line.c_str();  // like a C string: stops at a NUL byte
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != '-') return result;  // comment (";") or no option line
    ++p;
    if (*p == '\0') {
        result.what = optionLine::missingLetter;
        return result;
    }
    result.what = optionLine::option;
    // The cast keeps a byte above 127 positive where char is signed.
    result.letter = static_cast<unsigned char>(*p++);
    while (*p == ' ' || *p == '\t') ++p;
    std::string value(p);
    while (!value.empty() && isTrailingSpace(value.back())) value.pop_back();

    bool quoted = false;
    if (!value.empty() && (value[0] == '\'' || value[0] == '"')) {
        // The last matching quote counts as the closing one, so quotes inside the value survive:
        // 'a'b' becomes a'b. A position of 0 means the opening quote found only itself, and the
        // value stays as written.
        size_t close = value.rfind(value[0]);
        if (close > 0) {
            // Quotes are stripped only if nothing but white space, or a comment starting with a
            // semicolon, follows them: 'da' ; note gives da, whereas 'da' x keeps its quotes and
            // all its text.
            bool onlySpaceAfter = true;
            for (size_t i = close + 1; i < value.size() && value[i] != ';'; ++i) {
                if (!isTrailingSpace(value[i])) {
                    onlySpaceAfter = false;
                    break;
                }
            }
            if (onlySpaceAfter) {
                value = value.substr(1, close - 1);
                quoted = true;
            }
        }
    }
    result.present = quoted || !value.empty();
    result.value = std::move(value);
    return result;
}

// Reads the file as a list of lines of at most maxReadLength characters each,
// a line feed ending a line and belonging to it. False when the file holds
// more than optionFileLimit bytes (an endless device stops there).
bool readLines(std::FILE* file, std::vector<std::string>& lines) {
    std::string line;
    size_t total = 0;
    int c;
    while ((c = std::getc(file)) != EOF) {
        // Counted before the byte is stored, so a file of exactly optionFileLimit bytes still
        // passes and one more byte ends the read.
        if (++total > optionFileLimit) return false;
        line.push_back(static_cast<char>(c));
        // A line of 1000 characters plus its line feed gives two entries, of 998 and 3 characters.
        if (c == '\n' || line.size() == maxReadLength) {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return true;
}

// Compares the files themselves, so two spellings of one path match; if the system reports an
// error, the texts decide.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    bool same = std::filesystem::equivalent(a, b, error);
    return error ? a == b : same;
}

bool beingRead(const optionFilesBeingRead& reading, const char* path) {
    for (const std::string& open : reading)
        if (sameFile(open, path)) return true;
    return false;
}

}  // namespace

bool isOptionLetter(int letter) {
    // strchr also finds the terminating zero, so 0 has to be ruled out first; the colon is only a
    // marker in the list.
    if (letter <= 0 || letter == ':') return false;
    return std::strchr(optionLetters, letter) != nullptr;
}

bool optionTakesArgument(int letter) {
    if (!isOptionLetter(letter)) return false;
    const char* at = std::strchr(optionLetters, letter);
    // For the last letter in the list this reads the terminating zero, so looking one ahead stays
    // in bounds.
    return at[1] == ':';
}

// Moves the index past what it consumes, so that after the scan it points to the first argument
// left for parseOptions to place. A word without a leading - or /, or with nothing after it, ends
// the scan and stays in place; "--" ends it and is stepped over.
int nextOption(optionScanner& scanner, int argc, const char* const* argv) {
    int& index = scanner.index;
    scanner.argument.reset();
    if (index >= argc) return endOfOptions;
    const char* a = argv[index];
    if (!a || (a[0] != '-' && a[0] != '/')) return endOfOptions;
    if (a[1] == '-') {
        ++index;
        return endOfOptions;
    }
    if (a[1] == '\0') return endOfOptions;
    int letter = static_cast<unsigned char>(a[1]);
    if (!isOptionLetter(letter)) {
        ++index;
        return endOfOptions;
    }
    ++index;
    if (!optionTakesArgument(letter)) return letter;

    // From here on the argument is present even if it stays empty, as for a bare -p at the end of
    // the line; flagValue reads an empty text as on.
    std::string& argument = scanner.argument.emplace();
    if (a[2] != '\0') {
        argument = a + 2;
    } else {
        while (index < argc && argv[index] && argv[index][0] == '\0') ++index;
        const char* next = index < argc ? argv[index] : nullptr;
        // The next word is taken unless it is a dash with more behind it, which would be another
        // option: in "-p -v" p gets an empty argument, while in "-p -" it gets the dash and is
        // switched off. A negative value must therefore be attached, as in -L-5.
        if (next && !(next[0] == '-' && next[1] != '\0')) {
            argument = next;
            ++index;
        }
    }
    if (!argument.empty() && argument.back() == '\r') argument.pop_back();
    return letter;
}

int applyOption(options& opts, int letter, const char* argument, optionFilesBeingRead& reading) {
    switch (letter) {
        case '?':
        case 'h':
            printHelp();
            return optionsTextPrinted;
        case '@':
            return readOptionFile(opts, argument ? argument : "", reading);
        case 'A': opts.rankByAccuracy = flagValue(argument); break;
        case 'B': replaceText(opts.bestWeightsPath, argument); break;
        case 'c': replaceText(opts.cutoff, argument); break;
        case 'e': replaceText(opts.language, argument); break;
        case 'f': replaceText(opts.functionName, argument); break;
        case 'H': {
            int32_t value = readPercent(argument);
            opts.maxPercent = value;
            if (value > 0 && opts.minPercent == -1) opts.minPercent = value;
            break;
        }
        case 'i': replaceText(opts.wordlistFile, argument); break;
        case 'j': replaceText(opts.threads, argument); break;
        case 'L': {
            int32_t value = readPercent(argument);
            opts.minPercent = value;
            if (value > 0 && opts.maxPercent == -1) opts.maxPercent = value;
            break;
        }
        case 'n': replaceText(opts.columns, argument); break;
        case 'o': replaceText(opts.rulesPath, argument); break;
        case 'O': break;
        case 'p': opts.searchParameters = flagValue(argument); break;
        case 'P': replaceText(opts.parametersPath, argument); break;
        case 'R': replaceText(opts.readingCap, argument); break;
        case 'r':
            printLimitationOfLiability();
            return optionsTextPrinted;
        case 's': opts.suffixOnly = flagValue(argument); break;
        case 'u': replaceText(opts.weightsFile, argument); break;
        case 'v': opts.verbose = flagValue(argument); break;
        case 'W': opts.minimiseWeight = flagValue(argument); break;
        case 'w':
            printNoWarranty();
            return optionsTextPrinted;
        default: break;
    }
    return optionsGoOn;
}

// Reads all lines and closes the file, checks them, and only then applies them, so a line that
// fails the check leaves opts as this file found it.
int readOptionFile(options& opts, const char* path, optionFilesBeingRead& reading) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        std::printf("Cannot open option file %s\n", printable(path).c_str());
        return optionsGoOn;
    }
    // A file that names itself, directly or through others, would otherwise recurse without end.
    if (beingRead(reading, path)) {
        std::fclose(file);
        std::printf("Option file %s is already being read\n", printable(path).c_str());
        return optionsGoOn;
    }
    std::vector<std::string> lines;
    const bool whole = readLines(file, lines);
    std::fclose(file);
    if (!whole) {
        std::printf("Option file %s is larger than %zu bytes\n", printable(path).c_str(), optionFileLimit);
        return optionsFailed;
    }

    std::vector<optionLine> parsed;
    parsed.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        optionLine line = readOptionLine(lines[i]);
        int lineNumber = static_cast<int>(i + 1);
        if (line.what == optionLine::missingLetter) {
            std::printf("Missing option letter on line %d in option file \"%s\"\n", lineNumber,
                        printable(path).c_str());
            return optionsFailed;
        }
        // Only a listed letter that takes no argument is refused a value: "-h x" fails here, while
        // an unlisted letter passes.
        if (line.what == optionLine::option && isOptionLetter(line.letter) &&
            !optionTakesArgument(line.letter) && line.present) {
            std::printf("Option argument %s provided for option letter %c that doesn't use it on "
                        "line %d in option file \"%s\"\n",
                        printable(line.value).c_str(), line.letter, lineNumber, printable(path).c_str());
            return optionsFailed;
        }
        parsed.push_back(std::move(line));
    }

    // The path is listed only while its own lines are applied, so a file may be named twice in
    // succession but not inside itself.
    reading.push_back(path);
    int result = optionsGoOn;
    for (const optionLine& line : parsed) {
        if (line.what != optionLine::option) continue;
        // A line without a value passes an empty text, which switches a flag on; "-v -" switches
        // it off.
        int r = applyOption(opts, line.letter, line.present ? line.value.c_str() : "", reading);
        if (r > result) result = r;
        // Only a nested option file can fail at this point; options applied before it stay in
        // opts.
        if (result == optionsFailed) break;
    }
    reading.pop_back();
    return result;
}

int parseOptions(options& opts, int argc, const char* const* argv) {
    optionScanner scanner;
    optionFilesBeingRead reading;
    int& optionIndex = scanner.index;
    int result = optionsGoOn;
    int letter;
    while ((letter = nextOption(scanner, argc, argv)) != endOfOptions) {
        int r = applyOption(opts, letter, textOrNull(scanner.argument), reading);
        if (r > result) result = r;
        if (result == optionsFailed) return result;
    }

    std::optional<std::string>* fixedFields[] = {&opts.wordlistFile, &opts.cutoff, &opts.rulesPath,
                            &opts.language,        &opts.columns, &opts.functionName};
    constexpr int fieldCount = sizeof fixedFields / sizeof fixedFields[0];
    int setCount = 0;
    for (const std::optional<std::string>* field : fixedFields)
        if (*field) ++setCount;

    if (setCount > 0) {
        if (optionIndex < argc) {
            const std::string first = printable(argv[optionIndex]);
            if (setCount == fieldCount)
                std::printf("Too many arguments:%s\n", first.c_str());
            else
                std::printf("You cannot have a command line with both option-style arguments and "
                            "option-less-fixed-position arguments:%s\n",
                            first.c_str());
        }
        return result;
    }
    for (int field = 0; optionIndex < argc; ++field, ++optionIndex) {
        const char* argument = argv[optionIndex] ? argv[optionIndex] : "";
        if (field == fieldCount) {
            std::printf("Too many arguments:%s\n", printable(argument).c_str());
            break;
        }
        replaceText(*fixedFields[field], argument);
    }
    return result;
}

int32_t readPercent(const char* text) {
    if (!text) return 0;
    long value = std::strtol(text, nullptr, 10);
    // Matters where long has 64 bits: 3000000000 becomes 2147483647 instead of being changed by
    // the cast. strtol itself stops at the limits of long.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void printHelp() {
    // fputs adds no line end, so an entry must bring its own. The -f list is text only:
    // applyOption does not check a given name or index against it.
    static const char* const lines[] = {
        "usage:\nbrantle [-@ <option file>] -i <word list> [-c <cutoff>] [-o <flexrules>] [-e "
        "<extra>] [-n <columns>] [-f <compfunc>] [-p[-]] [-s[-]] [-v[-]] [-L<n>] [-H<n>]\nor\n"
        "brantle [<word list> [<cutoff> [<flexrules> [<extra> [<columns> [<compfunc>]]]]]]\n",
        "-@: Options are read from file with lines formatted as: -<option letter> <value>\n"
        "    A semicolon comments out the rest of the line.\n",
        "-i: (input) full form / lemma list\n",
        "-c: discard rules with little support. 0 <= cutoff <= 9\n",
        "-o: (output) default is to automatically generate file name\n",
        "-e: language code (da,en,is,nl,ru, etc)\n",
        "-p: compute parameters (overrules -f)\n",
        "-s: create suffix-only rules\n",
        "-v: verbose\n",
        "-L: minimum percent (with option -f0 or -p)\n",
        "-H: maximum percent (with option -f0 or -p)\n",
        "-W: minimise weight (sum of inverse number of supporters over rules), not count (sum of "
        "rules) (with -p or -f0)\n",
        "-A: rank the trials of -p by top-1 accuracy on a held-out fifth of the sample (by full form), "
        "not by rule count\n",
        "-P: write parameters to file (default parms.txt if -p or -f0, otherwise no parameter "
        "file)\n",
        "-u: use the weights of a best-weights file (its last block) as -f parms0 uses built-in ones\n",
        "-j: number of threads (default: $BRANTLE_THREADS, else all hardware threads)\n",
        "-R: most readings (lemmas) of one full form; forms with more are left out (default 1000)\n",
        "-n: columns (default 123):\n",
        "  1:Word\n",
        "  2:Lemma\n",
        "  0:Other (don't care)\n",
        "-f: Name or index of comparison function (which look at number of right, wrong and not "
        "applicable cases):\n",
        "  0:parms (Compute good parameter settings. Use -L and -H if training set must grow.)\n",
        "  1:fairly_good\n",
        "  2:even_better (Icelandic)\n",
        "  3:affiksFEW3 (Slovene)\n",
        "  4:affiksFEW\n",
        "  5:affiksFEW2 (Dutch, Norwegian)\n",
        "  6:fixNA\n",
        "  7:fruit\n",
        "  8:ice\n",
        "  9:pisang\n",
        "  10:kiwi\n",
        "  11:carrot\n",
        "  12:peen (Danish, Polish)\n",
        "  13:beet\n",
        "  14:sugar (English, Greek, German, Swedish, Russian)\n",
        "  15:affiksFEW2org ()\n",
        "  16:honey ()\n",
        "  17:koud ()\n",
        "  18:parms0 (Use computed parameter settings.)\n",
        "  19:parmsoff (obsolete, same as -f18)\n",
    };
    for (const char* line : lines) std::fputs(line, stdout);
}

// Printed for -w; parsing continues afterwards, and a faulty option file can still raise the
// result.
void printNoWarranty() {
    static const char* const lines[] = {
        "  11. BECAUSE THE PROGRAM IS LICENSED FREE OF CHARGE, THERE IS NO WARRANTY\n",
        "FOR THE PROGRAM, TO THE EXTENT PERMITTED BY APPLICABLE LAW.  EXCEPT WHEN\n",
        "OTHERWISE STATED IN WRITING THE COPYRIGHT HOLDERS AND/OR OTHER PARTIES\n",
        "PROVIDE THE PROGRAM \"AS IS\" WITHOUT WARRANTY OF ANY KIND, EITHER EXPRESSED\n",
        "OR IMPLIED, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF\n",
        "MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE.  THE ENTIRE RISK AS\n",
        "TO THE QUALITY AND PERFORMANCE OF THE PROGRAM IS WITH YOU.  SHOULD THE\n",
        "PROGRAM PROVE DEFECTIVE, YOU ASSUME THE COST OF ALL NECESSARY SERVICING,\n",
        "REPAIR OR CORRECTION.\n",
    };
    for (const char* line : lines) std::fputs(line, stdout);
}

// Printed for the small r; the capital R sets the reading cap.
void printLimitationOfLiability() {
    static const char* const lines[] = {
        "  12. IN NO EVENT UNLESS REQUIRED BY APPLICABLE LAW OR AGREED TO IN WRITING\n",
        "WILL ANY COPYRIGHT HOLDER, OR ANY OTHER PARTY WHO MAY MODIFY AND/OR\n",
        "REDISTRIBUTE THE PROGRAM AS PERMITTED ABOVE, BE LIABLE TO YOU FOR DAMAGES,\n",
        "INCLUDING ANY GENERAL, SPECIAL, INCIDENTAL OR CONSEQUENTIAL DAMAGES ARISING\n",
        "OUT OF THE USE OR INABILITY TO USE THE PROGRAM (INCLUDING BUT NOT LIMITED\n",
        "TO LOSS OF DATA OR DATA BEING RENDERED INACCURATE OR LOSSES SUSTAINED BY\n",
        "YOU OR THIRD PARTIES OR A FAILURE OF THE PROGRAM TO OPERATE WITH ANY OTHER\n",
        "PROGRAMS), EVEN IF SUCH HOLDER OR OTHER PARTY HAS BEEN ADVISED OF THE\n",
        "POSSIBILITY OF SUCH DAMAGES.\n",
    };
    for (const char* line : lines) std::fputs(line, stdout);
}

}  // namespace brantle

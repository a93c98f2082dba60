#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brantle {

// Settings from the command line and option files. A string is absent until
// its option is given (an empty value is a given value); giving an option
// again replaces the earlier value.
struct options {
    std::optional<std::string> cutoff;
    std::optional<std::string> language;
    std::optional<std::string> functionName;
    std::optional<std::string> wordlistFile;
    std::optional<std::string> columns;
    std::optional<std::string> rulesPath;
    std::optional<std::string> bestWeightsPath;
    std::optional<std::string> parametersPath;
    std::optional<std::string> weightsFile;  // -u: weights of a best-weights file
    std::optional<std::string> threads;      // -j: number of threads
    std::optional<std::string> readingCap;   // -R: most readings of one full form
    bool searchParameters = false;
    bool suffixOnly = false;
    bool verbose = false;
    int32_t minPercent = -1;
    int32_t maxPercent = -1;
    bool minimiseWeight = false;
    bool rankByAccuracy = false;  // -A: the search ranks trials by held-out accuracy
};

// The text of an option string, or null when it is absent.
inline const char* textOrNull(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
}

// Results of applying options; a parse result is the greatest one seen.
constexpr int optionsGoOn = 0;        // the run goes on
constexpr int optionsTextPrinted = 1; // help or licence text printed: stop with exit code 0
constexpr int optionsFailed = 2;      // a faulty option file was reported: stop with exit code 1

// Returned by nextOption when the option-style part of the command line ends.
constexpr int endOfOptions = -1;

// Letters that are options; a letter followed by ':' takes an argument.
inline constexpr const char* optionLetters = "?@:A:B:c:e:f:hH:i:j:L:n:o:O:p:P:R:s:u:v:W:wr";
bool isOptionLetter(int letter);
bool optionTakesArgument(int letter);

// Where a scan of one command line stands: the next argument to look at and
// the argument of the letter last returned (absent when the letter takes
// none). The argument is a copy, as it may lose a trailing carriage return
// and the caller's argv is never written to.
struct optionScanner {
    int index = 1;
    std::optional<std::string> argument;
};

// The next option letter, or endOfOptions; leaves its argument in the scanner.
int nextOption(optionScanner& scanner, int argc, const char* const* argv);

// Option files whose options are being applied, outermost first. A nested -@
// naming one of them is refused.
using optionFilesBeingRead = std::vector<std::string>;

// Applies one letter with its argument (null counts as empty).
int applyOption(options& opts, int letter, const char* argument, optionFilesBeingRead& reading);

// The largest option file; reading stops there.
constexpr size_t optionFileLimit = 1 << 20;

// Checks the whole file, then applies its option lines in order. 0 when the
// file cannot be opened or is already being read; optionsFailed when it is
// larger than optionFileLimit.
int readOptionFile(options& opts, const char* path, optionFilesBeingRead& reading);

// Scans the command line, applies every option and places fixed-position
// arguments. Stops at once (result optionsFailed) after a faulty option file.
// Each call has a scanner and a list of files being read of its own.
int parseOptions(options& opts, int argc, const char* const* argv);

// Texts printed by -h, -w and -r.
void printHelp();
void printNoWarranty();         // paragraph 11 of the GNU GPL version 2
void printLimitationOfLiability(); // paragraph 12 of the GNU GPL version 2

// Reads a -L / -H value: base-10, leading blanks and sign allowed, 0 without
// digits, clamped to the 32-bit range.
int32_t readPercent(const char* text);

}  // namespace brantle

#pragma once
#include <cstdint>

namespace brantle {

// Settings from the command line and option files. Every string is absent
// (null) or an owned copy (new[] of length plus one); giving an option again
// replaces the earlier copy. releaseOptions frees them.
struct options {
    char* cutoff = nullptr;
    char* extra = nullptr;
    char* compfunc = nullptr;
    char* wordlistFile = nullptr;
    char* columns = nullptr;
    char* flexrules = nullptr;
    char* besttxt = nullptr;
    char* parmstxt = nullptr;
    bool computeParms = false;
    bool suffixonly = false;
    bool verbose = false;
    int32_t minPercent = -1;
    int32_t maxPercent = -1;
    bool minimiseWeight = false;

    options() = default;
    options(const options&) = delete;             // owns its strings
    options& operator=(const options&) = delete;
};

// Results of applying options; a parse result is the greatest one seen.
constexpr int optionsGoOn = 0;        // the run goes on
constexpr int optionsTextPrinted = 1; // help or licence text printed: stop with exit code 0
constexpr int optionsFailed = 2;      // a faulty option file was reported: stop with exit code 1

// Returned by nextOption when the option-style part of the command line ends.
constexpr int endOfOptions = -1;

// Letters that are options; a letter followed by ':' takes an argument.
inline constexpr const char* optionLetters = "?@:B:c:e:f:hH:i:L:n:o:O:p:P:s:v:W:wr";
bool isOptionLetter(int letter);
bool optionTakesArgument(int letter);

// Scanner state: the next command-line argument to look at (starts at 1) and
// the argument of the letter last returned (null when absent).
extern int optionIndex;
extern const char* optionArgument;
void resetOptionScanner();

// The next option letter, or endOfOptions; leaves its argument in optionArgument.
int nextOption(int argc, const char* const* argv);

// Applies one letter with its argument (null counts as empty).
int applyOption(options& opts, int letter, const char* argument);

// Checks the whole file, then applies its option lines in order. 0 when the
// file cannot be opened or is already being read (nested -@ naming itself).
int readOptionFile(options& opts, const char* path);

// Scans the command line, applies every option and places fixed-position
// arguments. Stops at once (result optionsFailed) after a faulty option file.
int parseOptions(options& opts, int argc, const char* const* argv);

// Frees every string of the record and leaves it absent.
void releaseOptions(options& opts);

// Texts printed by -h, -w and -r.
void printHelp();
void printNoWarranty();         // paragraph 11 of the GNU GPL version 2
void printLimitationOfLiability(); // paragraph 12 of the GNU GPL version 2

// Reads a -L / -H value: base-10, leading blanks and sign allowed, 0 without
// digits, clamped to the 32-bit range.
int32_t readPercent(const char* text);

}  // namespace brantle

#pragma once
// GNU-style command lines for the programs: long options (--name), short
// ones (-x) and operands, "--" ending the options. Each program describes
// its options in a table; the parser keeps no state between calls, unlike
// getopt, and its messages are the programs' own.
#include <span>
#include <string>
#include <vector>

namespace brantle {

enum class optionValue {
    none,      // a flag
    required,  // the rest of the argument ("--name=V", "-xV") or the next one
    optional,  // only the rest of the argument; GNU's optional argument
};

struct optionSpec {
    int id;              // the program's own number for the option
    const char* name;    // long form without "--"; null when there is none
    char letter;         // short form; 0 when there is none
    optionValue value = optionValue::none;
    // A required value missing at the end of the line is passed on as an
    // option without a value, for the program to word the message itself.
    bool ownMissingMessage = false;
};

// The ways of writing options that a program accepts beyond "--name" and
// "-x" as whole arguments.
struct optionSyntax {
    bool abbreviations = false;   // a long name may be cut to any prefix that is unique
    bool bundling = false;        // several short flags in one argument: -qv
    bool attachedValues = false;  // "--name=VALUE" and "-xVALUE"
};

struct optionUse {
    int id;
    std::string spelling{};  // "--name" or "-x", the full name even when abbreviated
    bool hasValue = false;
    std::string value{};
};

struct parsedCommandLine {
    std::vector<optionUse> options;  // in the order given
    std::vector<std::string> operands;
    // The first argument that does not parse ("unknown option '-z'"), with
    // options and operands holding what came before it; empty when none.
    std::string error;
};

parsedCommandLine parseCommandLine(int argc, const char* const* argv, std::span<const optionSpec> options,
                                   const optionSyntax& syntax);

// "PROGRAM: MESSAGE" and the pointer to --help on standard error; returns
// the exit status of a usage error, 1.
int reportUsageError(const char* program, const std::string& message);

}  // namespace brantle

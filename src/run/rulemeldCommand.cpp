#include "run/rulemeldCommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "brantle/version.h"
#include "lemmatise/meld.h"
#include "run/optionParser.h"

namespace brantle {

namespace {

constexpr const char* program = "rulemeld";

const char* rulemeldHelp =
    "Usage: rulemeld FIRST SECOND OUTPUT\n"
    "Combine two compact rule files into OUTPUT, whose rules give for every word\n"
    "the lemmas of FIRST followed by those of SECOND (without repeats). OUTPUT may\n"
    "be FIRST or SECOND; it is replaced only once it has been written whole.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 for a usage error, 2 when an input is not a\n"
    "valid compact rule file or a file cannot be read or written.\n";

enum class optionId { help, version };

constexpr optionSpec optionTable[] = {
    {int(optionId::help), "help", 'h'},
    {int(optionId::version), "version", 'V'},
};

}  // namespace

int rulemeldMain(int argc, char** argv) {
    // Each option a whole argument as it stands: "-hV" is unknown.
    const parsedCommandLine line = parseCommandLine(argc, argv, optionTable, optionSyntax{});
    // The first of --help and --version answers; what follows is not read.
    if (!line.options.empty()) {
        if (optionId(line.options.front().id) == optionId::help)
            std::fputs(rulemeldHelp, stdout);
        else
            std::printf("rulemeld %s\n", BRANTLE_VERSION);
        return 0;
    }
    if (!line.error.empty()) return reportUsageError(program, line.error);
    const std::vector<std::string>& files = line.operands;
    if (files.size() != 3) return reportUsageError(program, "expected three file names: FIRST SECOND OUTPUT");
    std::string error;
    if (!meldRuleFiles(files[0], files[1], files[2], error)) {
        std::fputs(error.c_str(), stderr);
        return 2;
    }
    return 0;
}

}  // namespace brantle

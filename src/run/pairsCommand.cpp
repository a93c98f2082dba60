#include "run/pairsCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "run/exitStatus.h"
#include "brantle/error.h"
#include "run/optionParser.h"
#include "text/trainingPairs.h"

namespace brantle {

namespace {

constexpr const char* program = "brantle-pairs";
constexpr const char* version = "1.0";

const char* help =
    "Usage: brantle-pairs [OPTION]... [FILE]...\n"
    "Write the training word list of the CoNLL-U FILEs (standard input when there\n"
    "is none or FILE is -): one line \"form TAB lemma\" per distinct pair of the\n"
    "word lines, in the order first seen. Word lines whose LEMMA is \"_\" are left\n"
    "out; so are multiword tokens, empty nodes, comments and blank lines.\n"
    "\n"
    "  -u, --upos     add the UPOS as a third column (a pair seen with two UPOS\n"
    "                 gives two lines)\n"
    "  -c, --count    add a last column: how often the line's pair was seen\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 for a usage error, 2 when a file cannot be read\n"
    "or holds a malformed line (the message names the file and the line).\n";

enum class optionId { upos, count, help, version };

constexpr optionSpec optionTable[] = {
    {int(optionId::upos), "upos", 'u'},
    {int(optionId::count), "count", 'c'},
    {int(optionId::help), "help", 'h'},
    {int(optionId::version), "version", 'V'},
};

}  // namespace

int pairsMain(int argc, char** argv) {
    pairListOptions options;
    // Each option a whole argument as it stands: "-uc" and "--upos=1" are unknown.
    const parsedCommandLine line = parseCommandLine(argc, argv, optionTable, optionSyntax{});
    for (const optionUse& use : line.options) {
        switch (optionId(use.id)) {
        case optionId::upos: options.upos = true; break;
        case optionId::count: options.count = true; break;
        case optionId::help:
            std::fputs(help, stdout);
            return 0;
        case optionId::version:
            std::printf("%s %s\n", program, version);
            return 0;
        }
    }
    if (!line.error.empty()) return reportUsageError(program, line.error);
    std::vector<std::string> files = line.operands;
    if (files.empty()) files.push_back("-");

    pairList pairs(options);
    try {
        for (const std::string& file : files) {
            if (file == "-") {
                pairs.read(std::cin, "standard input");
                continue;
            }
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%s: cannot read %s: %s\n", program, file.c_str(), std::strerror(errno));
                return 2;
            }
            std::error_code ignored;
            if (std::filesystem::is_directory(file, ignored)) {
                std::fprintf(stderr, "%s: cannot read %s: %s\n", program, file.c_str(), std::strerror(EISDIR));
                return 2;
            }
            pairs.read(in, file);
        }
    } catch (const error& e) {
        std::fprintf(stderr, "%s: %s", program, e.what());
        return pairsExitStatus(e.kind());
    }
    pairs.write(std::cout);
    std::cout.flush();
    if (!std::cout) {
        std::fprintf(stderr, "%s: cannot write the standard output\n", program);
        return 2;
    }
    return 0;
}

}  // namespace brantle

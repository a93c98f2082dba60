#include "text/pairsMain.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/exitStatus.h"
#include "brantle/error.h"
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

int usageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(), program);
    return 1;
}

}  // namespace

int pairsMain(int argc, char** argv) {
    pairListOptions options;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-u" || arg == "--upos") {
            options.upos = true;
        } else if (arg == "-c" || arg == "--count") {
            options.count = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(help, stdout);
            return 0;
        } else if (arg == "-V" || arg == "--version") {
            std::printf("%s %s\n", program, version);
            return 0;
        } else {
            return usageError("unknown option '" + arg + "'");
        }
    }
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

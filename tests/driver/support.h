#pragma once
// Helpers of the training-driver tests: every test runs a copy of the brantle
// executable in a fresh folder.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "lemmatise/ruleFile.h"
#include "support/program.h"
#include "support/scratch.h"

namespace brantle::driver_testing {

using testing_support::readFile;
using testing_support::tempFolder;
using testing_support::writeFile;

inline bool exists(const std::string& path) {
    struct stat s;
    return lstat(path.c_str(), &s) == 0;
}

using testing_support::programResult;
using testing_support::childSetupFailed;
using testing_support::programOptions;

// For programOptions::inChild: the program runs under user and group 65534
// (the caller is root).
inline void becomeNobody() {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(childSetupFailed);
}

inline void installExecutable(const std::string& path, const std::string& content) {
    writeFile(path, content);
    chmod(path.c_str(), 0755);
}

// A program named like the rule combiner that only leaves a trace
// (meld.log): the trainer combines in its own process and must never start it.
inline const char* plantedCombiner() {
    return "#!/bin/sh\n"
           "echo started >> meld.log\n"
           "exit 0\n";
}

// A test folder holding a copy of brantle and a planted combiner beside it.
class workFolder : public tempFolder {
public:
    workFolder() {
        std::error_code error;
        std::filesystem::copy_file(BRANTLE_BINARY, file("brantle"), error);
        if (error) ADD_FAILURE() << "cannot copy " << BRANTLE_BINARY << ": " << error.message();
        chmod(file("brantle").c_str(), 0755);
        installExecutable(file("rulemeld"), plantedCombiner());
    }
    // Runs the copy in this folder, seen as "brantle" in argv[0]; how may
    // add an environment or a child hook (its folder and executable are set here).
    programResult run(const std::vector<std::string>& arguments, programOptions how = {}) const {
        std::vector<std::string> argv = {"brantle"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        how.folder = path();
        how.executable = file("brantle");
        return testing_support::runProgram(argv, how);
    }
};

// Lines of a text, each cut after its last carriage return (progress lines
// end in one so that the next text overwrites them on a console).
inline std::vector<std::string> consoleLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t cr = line.rfind('\r');
        lines.push_back(cr == std::string::npos ? line : line.substr(cr + 1));
    }
    return lines;
}

// The file commands that a verbose run printed, in order.
inline std::vector<std::string> printedCommands(const std::string& out) {
    std::vector<std::string> commands;
    for (const std::string& line : consoleLines(out))
        for (const char* start : {"copy ", "rulemeld ", "del ", "ren "})
            if (line.rfind(start, 0) == 0) commands.push_back(line);
    return commands;
}

// The lines of stderr that name a rule file that could not be written.
inline std::vector<std::string> ruleFileMessages(const std::string& err) {
    std::vector<std::string> messages;
    for (const std::string& line : consoleLines(err))
        if (line.rfind("Cannot write rule file ", 0) == 0) messages.push_back(line);
    return messages;
}

// The number of records of a compact rule file, or -1 when its layout is
// broken: each record is a 4-byte offset, content up to a line feed, and
// line feeds up to the next multiple of four bytes.
inline int recordCount(const std::string& bytes) {
    size_t at = 0;
    int records = 0;
    while (at < bytes.size()) {
        if (at % 4 != 0 || at + 4 >= bytes.size()) return -1;
        size_t lineEnd = bytes.find('\n', at + 4);
        if (lineEnd == std::string::npos) return -1;
        size_t next = (lineEnd + 4) & ~size_t{3};
        if (next > bytes.size()) return -1;
        for (size_t k = lineEnd; k < next; ++k)
            if (bytes[k] != '\n') return -1;
        at = next;
        ++records;
    }
    return records;
}

// The trees of a compact rule file, each as the bytes of its records (the
// offset of the last root of each but the last tree as combining left it);
// empty when the file does not load.
inline std::vector<std::string> treesOf(const std::string& bytes) {
    ruleFile rules;
    std::string error;
    if (!rules.parse(bytes, error)) return {};
    std::vector<std::string> trees;
    const std::vector<uint32_t>& roots = rules.roots();
    for (size_t k = 0; k < roots.size(); ++k) {
        const size_t from = rules[roots[k]].position;
        const size_t to = k + 1 < roots.size() ? rules[roots[k + 1]].position : bytes.size();
        trees.push_back(bytes.substr(from, to - from));
    }
    return trees;
}

// The first line of numberOfRules_<cutoff>.txt as a number, -1 when missing.
inline int numberOfRules(const tempFolder& folder, int cutoff) {
    std::string text = folder.read("numberOfRules_" + std::to_string(cutoff) + ".txt");
    return text.empty() ? -1 : std::atoi(text.c_str());
}

// Names of the files in the folder, sorted.
inline std::vector<std::string> fileNames(const tempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Regular English forms with rules of support 8, 4, 3, 2 and 1, so that every
// cutoff from 1 to 3 prunes the tree further; no full form has two lemmas.
inline const char* plainWords() {
    return "babies\tbaby\ncalled\tcall\ncat\tcat\ncities\tcity\ndog\tdog\ndoing\tdo\n"
           "feet\tfoot\nflies\tfly\ngeese\tgoose\ngoing\tgo\nhalves\thalf\nhouse\thouse\n"
           "jumped\tjump\nlooked\tlook\nmice\tmouse\nopened\topen\nplayed\tplay\n"
           "seeing\tsee\ntalked\ttalk\ntries\ttry\nwalked\twalk\nwolves\twolf\nworked\twork\n";
}

// The same with homographs, whose second readings make a second pass.
inline std::string homographWords() {
    return std::string(plainWords()) +
           "leaves\tleaf\nleaves\tleave\nrose\trise\nrose\trose\nsaw\tsaw\nsaw\tsee\n";
}

}  // namespace brantle::driver_testing

#pragma once
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace brantle {

// The settings of one run, settled from the options by the program entry (or
// given by a library caller) and handed to the subsystems that read them.
struct runSettings {
    bool verbose = false;
    bool suffixOnly = false;               // make suffix-only rules
    std::optional<std::string> extraName;  // language code (with "_suffix" in suffix-only runs)
    FILE* out = stdout;                    // progress and verbose lines
    FILE* err = stderr;                    // warnings
    // The folder of the files that a run names itself (reports, pair files,
    // rule texts, statistics); empty: the current folder.
    std::string folder;
    // Called where the program waits for a key and goes on (a verbose run
    // that cannot remove a file); the library itself never waits.
    std::function<void()> pause;

    // The extra name as the messages and file names take it: null when absent.
    const char* extra() const { return extraName ? extraName->c_str() : nullptr; }
    // The path of a file the run names itself.
    std::string file(const std::string& name) const { return folder.empty() ? name : folder + "/" + name; }
};

}  // namespace brantle

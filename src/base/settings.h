#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace brantle {

class temporaryFileRegistry;

// How far a training pass has got: reported now and then while it grows its tree.
struct passProgress {
    int pass = 0;          // 1 or 2
    long nodes = 0;        // tree nodes made so far
    long pairsPlaced = 0;  // pairs that a node's rule got right when the node took them
};

// The settings of one run, settled from the options by the program entry (or
// given by a library caller) and handed to the subsystems that read them.
struct runSettings {
    bool verbose = false;
    bool suffixOnly = false;               // make suffix-only rules
    std::optional<std::string> languageCode;  // language code (with "_suffix" in suffix-only runs)
    FILE* out = stdout;                    // progress and verbose lines
    FILE* err = stderr;                    // warnings
    // The folder of the files that a run names itself (reports, pair files,
    // rule texts, statistics); empty: the current folder.
    std::string folder;
    // False: a pass counts its rules but writes no file (the parameter
    // search's trials, all of whose files but the last trial's are
    // overwritten anyway).
    bool writeFiles = true;
    // Also keep the compact rules of every cutoff in the pass's result (a
    // search trial judged by its accuracy).
    bool keepRulesInMemory = false;
    // Threads that a pass may use; 1 runs everything on the caller's thread.
    int threads = 1;
    // With threads, the subtrees of at least this many pairs grow as tasks,
    // and lists longer than minimumSplitPairs are worked through in shares.
    long minimumTaskPairs = 1000;
    size_t minimumSplitPairs = 16384;
    // Called now and then while a pass grows its tree (nothing when empty);
    // with threads, from any of them, but one call at a time.
    std::function<void(const passProgress&)> progress;
    // Called between the long steps of a run (reading, classifying and
    // writing pairs, growing each node, writing rules, between passes), with
    // threads from any of them at once: what it throws ends the run there,
    // as the progress report's exceptions do. Nothing when empty.
    std::function<void()> interruptionPoint;
    // Told about the temporary files beside final names (none when null).
    temporaryFileRegistry* temporaries = nullptr;
    // Full forms with more readings than this are left out of training.
    int32_t readingCap = 1000;

    // An interruption point: lets interruptionPoint end the run here.
    void mayStop() const {
        if (interruptionPoint) interruptionPoint();
    }
    // The language code as the messages and file names take it: null when absent.
    const char* language() const { return languageCode ? languageCode->c_str() : nullptr; }
    // The path of a file the run names itself.
    std::string file(const std::string& name) const { return folder.empty() ? name : folder + "/" + name; }
};

// Whether a language code may become part of file names in the run's
// folder: no '/', not "." or "..", no NUL byte.
inline bool usableLanguageCode(const std::string& language) {
    return language.find('/') == std::string::npos && language.find('\0') == std::string::npos && language != "." &&
           language != "..";
}

// Sets the language code and suffix-only mode from the options: a code that
// says "_suffix" asks for suffix-only rules, and asking for them adds
// "_suffix" to a code that does not say so already ("xx" when there is none).
inline void settleLanguage(runSettings& settings, const std::optional<std::string>& language, bool suffixOnly) {
    settings.languageCode = language;
    settings.suffixOnly = settings.languageCode && settings.languageCode->find("_suffix") != std::string::npos;
    if (suffixOnly && !settings.suffixOnly) {
        settings.suffixOnly = true;
        settings.languageCode = (settings.languageCode ? *settings.languageCode : std::string("xx")) + "_suffix";
    }
}

}  // namespace brantle

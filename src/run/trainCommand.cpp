#include "run/trainCommand.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "brantle/error.h"
#include "brantle/training.h"
#include "brantle/version.h"
#include "lemmatise/evaluation.h"
#include "lemmatise/taggedModel.h"
#include "run/conlluTraining.h"
#include "run/exitStatus.h"
#include "run/liveProgress.h"
#include "run/trainArguments.h"
#include "run/trainOutputs.h"
#include "run/trainSummary.h"

namespace brantle {

namespace {

constexpr const char* program = "brantle-train";
constexpr const char* trainerRules = "rules";  // what the trainer calls its rule files in its work folder

using clock = std::chrono::steady_clock;

// The whole word list; throws brantle::error (status 2) when it cannot be read.
std::string readWordList(const std::string& path) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code))
        throw error(errorKind::input, "cannot read the word list " + path + ": it is a folder\n");
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw error(errorKind::input, "cannot read the word list " + path + ": " + std::strerror(errno) + "\n");
    std::string bytes;
    char block[1 << 16];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
    const bool failed = std::ferror(f) != 0;
    const int readError = errno;
    std::fclose(f);
    if (failed)
        throw error(errorKind::input, "cannot read the word list " + path + ": " + std::strerror(readError) + "\n");
    return bytes;
}

// A word list that is no regular file (a pipe, /dev/stdin) can be read only
// once: the trainer then reads a copy of the bytes read here, in a file of
// the system's temporary folder that goes with the object.
class wordListCopy {
public:
    wordListCopy(const std::string& path, const std::string& bytes) : path_(path) {
        std::error_code code;
        if (std::filesystem::is_regular_file(path, code)) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "brantle-train-list-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            throw error(errorKind::output,
                        "cannot make a copy of the word list " + path + ": " + std::strerror(errno) + "\n");
        copy_ = pattern;
        bool written = true;
        for (size_t at = 0; written && at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
            written = n > 0;
            if (written) at += static_cast<size_t>(n);
        }
        const int writeError = errno;
        if (::close(fd) != 0 || !written)
            throw error(errorKind::output,
                        "cannot make a copy of the word list " + path + ": " + std::strerror(writeError) + "\n");
        path_ = copy_;
    }
    ~wordListCopy() {
        if (!copy_.empty()) std::remove(copy_.c_str());
    }
    wordListCopy(const wordListCopy&) = delete;
    wordListCopy& operator=(const wordListCopy&) = delete;

    // The file the trainer reads.
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string copy_;
};

// Each line of a message, prefixed with the program's name.
void printError(const std::string& message) {
    std::string text;
    for (size_t at = 0; at < message.size();) {
        size_t end = message.find('\n', at);
        // The newline stays with its line, so "a\nb" becomes two prefixed lines, and the test
        // after the loop adds the newline missing after b.
        end = end == std::string::npos ? message.size() : end + 1;
        text += std::string(program) + ": " + message.substr(at, end - at);
        at = end;
    }
    if (text.empty() || text.back() != '\n') text += '\n';
    std::fputs(text.c_str(), stderr);
}

// Writes by length, so a zero byte in the text does not cut it short.
void write(FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

// brantle-train --conllu: a tagged model for every cutoff.
int runModelTraining(const trainArguments& a, temporaryFileRegistry* temporaries) {
    const clock::time_point start = clock::now();
    std::vector<treebankToken> tokens;
    for (const std::string& file : a.conlluFiles) readTreebank(file, tokens);
    modelTraining settings;
    settings.trees.function = a.function;
    settings.trees.weightsFile = a.weightsFile;
    settings.trees.cutoff = a.cutoff;
    settings.trees.suffixOnly = a.suffixOnly;
    settings.trees.language = a.language;
    settings.trees.threads = a.threads;
    settings.upos = !a.noUpos;
    settings.minTagPairs = static_cast<size_t>(a.minTagPairs);
    std::string lexiconBytes;
    if (!a.lexicon.empty()) {
        lexiconBytes = readWordList(a.lexicon);
        std::vector<wordListEntry> entries;
        readWordListEntries(lexiconBytes, a.columns, entries);
        for (const wordListEntry& e : entries)
            if (!e.form.empty() && !e.lemma.empty()) settings.lexicon.emplace_back(e.form, e.lemma);
    }
    prepareOutputFolder(a.outputDir);
    const trainedModel model = trainTaggedModel(tokens, settings);
    if (a.verbose) write(stderr, model.warnings);
    const std::vector<std::string> paths = writeRuleFiles(a.outputDir, a.name, model.files, temporaries);
    if (a.quiet) return 0;
    const double seconds = std::chrono::duration<double>(clock::now() - start).count();
    std::string text = "trained a tagged model on " + std::to_string(tokens.size()) + " word lines (" +
                       std::to_string(model.pairs) + " distinct pairs, " + std::to_string(model.tagTrees) +
                       " UPOS tags with a tree of their own";
    if (!a.lexicon.empty()) text += ", " + std::to_string(model.listed) + " word-list pairs for unseen forms";
    char time[32];
    std::snprintf(time, sizeof time, "), %.1f s\n", seconds);
    text += time;
    for (size_t j = 0; j < paths.size(); ++j) {
        taggedModel loaded;
        std::string problem;
        const size_t rules = loaded.parse(model.files[j], problem) ? loaded.ruleCount() : 0;
        text += "cutoff " + std::to_string(j) + ": " + std::to_string(rules) + " rules in " +
                std::to_string(loaded.treeCount()) + " trees, " + paths[j] + "\n";
    }
    if (const size_t warnings = countWarnings(model.warnings); warnings > 0)
        text += std::to_string(warnings) + " warnings of the trainer; see --verbose\n";
    write(stderr, text);
    return 0;
}

int runTraining(const trainArguments& a, temporaryFileRegistry* temporaries) {
    if (a.conllu) return runModelTraining(a, temporaries);
    const clock::time_point start = clock::now();
    const std::string list = readWordList(a.wordList);
    std::vector<wordListEntry> entries;
    readWordListEntries(list, a.columns, entries);
    bool anyPair = false;
    for (const wordListEntry& e : entries) anyPair = anyPair || (!e.form.empty() && !e.lemma.empty());
    if (!anyPair)
        throw error(errorKind::format, "the word list " + a.wordList +
                                           " holds no pairs: no line has a full form and a lemma in the columns " +
                                           a.columns + "\n");
    prepareOutputFolder(a.outputDir);
    const wordListCopy trainerList(a.wordList, list);

    trainingOptions options;
    options.function = a.function;
    options.weightsFile = a.weightsFile;
    options.cutoff = a.cutoff;
    options.suffixOnly = a.suffixOnly;
    options.language = a.language;
    options.columns = a.columns;
    options.verbose = a.verbose;
    options.threads = a.threads;

    // The side files are kept beside the rule files only when asked for;
    // otherwise the trainer keeps them in a private folder of its own.
    std::unique_ptr<sideFileFolder> sideFiles;
    if (a.reports) {
        sideFiles = std::make_unique<sideFileFolder>(a.outputDir);
        options.workFolder = sideFiles->path();
    }

    // The progress line is blanked when training ends, also by an error,
    // before anything else goes to stderr.
    std::unique_ptr<liveProgress> progress;
    if (!a.quiet && isatty(fileno(stderr))) {
        progress = std::make_unique<liveProgress>(stderr, start);
        options.progress = [&progress](int pass, long nodes, long pairsPlaced) {
            progress->report(pass, nodes, pairsPlaced);
        };
    }
    const trainingResult result = train(trainerList.path(), options);
    if (progress) progress->finish();
    const double seconds = std::chrono::duration<double>(clock::now() - start).count();

    // The notes on the rule search are counted, never shown; --reports keeps
    // them with the warnings in warnings.txt.
    const trainingMessages messages = sortTrainingMessages(result.output, result.warnings);
    if (a.verbose) {
        write(stdout, messages.output);
        std::fflush(stdout);
        write(stderr, messages.warnings);
    }
    const std::vector<std::string> paths = writeRuleFiles(a.outputDir, a.name, result.ruleFiles, temporaries);
    const std::string warningsPath = pathIn(a.outputDir, "warnings.txt");
    if (sideFiles) {
        sideFiles->moveInto(a.outputDir, trainerRules);
        writeWhole(warningsPath, result.warnings, temporaries);
    }
    if (a.quiet) return 0;

    runFigures figures;
    // The files are measured side by side: each on a thread of its own, or
    // here, one after the other, once the system starts no more threads.
    std::vector<std::future<ruleFileFigures>> measured;
    auto policy = std::launch::async;
    for (size_t j = 0; j < paths.size(); ++j) {
        const auto measure = [&, j](std::launch how) {
            return std::async(how, measureRuleFile, std::cref(paths[j]), std::string_view(result.ruleFiles[j]),
                              result.mode, std::cref(entries));
        };
        try {
            measured.push_back(measure(policy));
        } catch (const std::system_error&) {
            policy = std::launch::deferred;
            measured.push_back(measure(policy));
        }
    }
    for (std::future<ruleFileFigures>& f : measured) figures.files.push_back(f.get());
    figures.passes = result.passes.size();
    figures.seconds = seconds;
    figures.warnings = countWarnings(messages.warnings);
    figures.notes = messages.noteCount;
    if (a.reports) figures.warningsFile = warningsPath;
    if (a.verbose)
        figures.shown = warningsShown::above;
    else if (a.reports)
        figures.shown = warningsShown::inFile;
    write(stderr, summaryText(figures));
    return 0;
}

}  // namespace

int trainMain(int argc, char** argv, temporaryFileRegistry* temporaries) {
    const parsedArguments parsed = parseTrainArguments(argc, argv);
    switch (parsed.what) {
    case parsedArguments::usageError:
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, parsed.message.c_str(),
                     program);
        return 1;
    case parsedArguments::help:
        write(stdout, trainHelpText());
        return std::fflush(stdout) == 0 ? 0 : 2;
    case parsedArguments::version:
        std::printf("%s %s\n", program, BRANTLE_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 2;
    case parsedArguments::run:
        break;
    }
    try {
        return runTraining(parsed.arguments, temporaries);
    } catch (const error& e) {
        printError(e.what());
        return trainCommandExitStatus(e.kind());
    } catch (const std::exception& e) {
        printError(e.what());
        return 2;
    }
}

}  // namespace brantle

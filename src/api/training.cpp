// The public training interface over the driver: a run in a folder of its
// own, its messages caught, its rule files read back.
#include "brantle/training.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "base/failure.h"
#include "base/printable.h"
#include "base/settings.h"
#include "driver/commands.h"
#include "driver/training.h"
#include "search/bestWeights.h"
#include "tree/comp/comp.h"

namespace brantle {

namespace {

// The folder a run works in: the caller's, or a private one that goes with
// the object.
class workingFolder {
public:
    explicit workingFolder(const std::string& given) : path_(given) {
        if (!path_.empty()) {
            std::error_code error;
            if (!std::filesystem::is_directory(path_, error))
                throw brantle::error(errorKind::output, formatted("work folder %s is not a folder\n", path_.c_str()));
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "brantle-train-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw brantle::error(errorKind::output,
                                 formatted("cannot make a temporary folder for training: %s\n", pattern.c_str()));
        path_ = pattern;
        owned_ = true;
    }
    workingFolder(const workingFolder&) = delete;
    workingFolder& operator=(const workingFolder&) = delete;
    ~workingFolder() {
        if (!owned_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    bool owned_ = false;
};

// A stream whose text is taken when the stream is closed.
class caughtStream {
public:
    caughtStream() : stream_(open_memstream(&data_, &size_)) {
        if (!stream_) throw error(errorKind::resource, "cannot make a stream for the messages of a run\n");
    }
    caughtStream(const caughtStream&) = delete;
    caughtStream& operator=(const caughtStream&) = delete;
    ~caughtStream() {
        if (stream_) std::fclose(stream_);
        std::free(data_);
    }
    FILE* get() const { return stream_; }
    std::string text() {
        std::fflush(stream_);
        return std::string(data_ ? data_ : "", size_);
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    FILE* stream_;
};

void checkOptions(const trainingOptions& options) {
    if (options.cutoff < 0 || options.cutoff > 9)
        throw error(errorKind::usage, formatted("cutoff %d is not one of 0 to 9\n", options.cutoff));
    if (options.threads < 0 || options.threads > 1024)
        throw error(errorKind::usage,
                    formatted("the number of threads %d is not one of 0 (all) to 1024\n", options.threads));
}

// With 0 threads asked for, the hardware's number is used; the standard library may answer 0 when
// it cannot tell, and then the run gets one thread.
int threadsOf(const trainingOptions& options) {
    if (options.threads > 0) return options.threads;
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

trainingResult trainIn(const workingFolder& folder, const std::string& wordListPath, const std::string& columns,
                       const trainingOptions& options) {
    caughtStream out;
    caughtStream err;
    runSettings settings;
    settings.verbose = options.verbose;
    settings.threads = threadsOf(options);
    if (options.extra && !usableExtraName(*options.extra))
        throw error(errorKind::usage, "The extra name (language code) must not contain '/' or be '.' or '..': " +
                                          printable(*options.extra) + "\n");
    settleExtraName(settings, options.extra, options.suffixOnly);
    settings.folder = folder.path();
    settings.out = out.get();
    settings.err = err.get();

    if (options.progress)
        settings.progress = [&options](const passProgress& p) { options.progress(p.pass, p.nodes, p.pairsPlaced); };

    competition comp;
    if (!options.weightsFile.empty()) {
        loadBestWeights(options.weightsFile, comp);
    } else {
        bool computeParms = false;
        if (!setCompetitionFunction(comp, options.function.c_str(), settings.extra(), settings.suffixOnly,
                                    computeParms, nullptr, settings.verbose, settings.out))
            throw error(errorKind::usage, "Unknown competition function " + options.function + "\n", 2);
        if (computeParms)
            throw error(errorKind::usage, "the parameter search (" + options.function + ") trains no rule files\n");
    }

    const std::string flexrules = folder.file("rules");
    const trainingReport report = runTraining(settings, comp, wordListPath.c_str(), options.cutoff,
                                              flexrules.c_str(), columns.c_str(), true);
    trainingResult result;
    result.output = out.text();
    result.warnings = err.text();
    if (!report.delivered) {
        // The messages that name the rule files that could not be written.
        std::string message;
        for (size_t at = 0; at < result.warnings.size();) {
            size_t end = result.warnings.find('\n', at);
            end = end == std::string::npos ? result.warnings.size() : end + 1;
            const std::string line = result.warnings.substr(at, end - at);
            if (line.rfind("Cannot write rule file ", 0) == 0) message += line;
            at = end;
        }
        throw error(errorKind::output, message);
    }
    // With cutoff 0 the program leaves the combined rules in F and the last
    // pass's own in F0.
    if (options.cutoff == 0)
        result.ruleFiles.push_back(readFileBytes(flexrules));
    else
        for (int j = 0; j <= options.cutoff; ++j)
            result.ruleFiles.push_back(readFileBytes(flexrules + std::to_string(j)));
    for (const passResult& pass : report.passes) result.passes.push_back(passRules{pass.ruleFiles, pass.ruleCounts});
    result.mode = report.mode;
    return result;
}

}  // namespace

trainingResult train(const std::string& wordListPath, const trainingOptions& options) {
    checkOptions(options);
    const workingFolder folder(options.workFolder);
    return trainIn(folder, wordListPath, options.columns, options);
}

trainingResult train(const std::vector<std::pair<std::string, std::string>>& pairs,
                     const trainingOptions& options) {
    checkOptions(options);
    const workingFolder folder(options.workFolder);
    const std::string listPath = folder.file("pairs_given.txt");
    FILE* list = std::fopen(listPath.c_str(), "wb");
    if (!list) throw error(errorKind::output, formatted("cannot write %s\n", listPath.c_str()));
    bool written = true;
    for (const auto& [form, lemma] : pairs) {
        for (const std::string* text : {&form, &lemma})
            if (text->find_first_of("\t\n\r") != std::string::npos) {
                std::fclose(list);
                throw error(errorKind::usage,
                            "a full form or lemma holds a tab, line feed or carriage return: " + form + "\n");
            }
        const std::string line = form + "\t" + lemma + "\n";
        written = written && std::fwrite(line.data(), 1, line.size(), list) == line.size();
    }
    if (std::fclose(list) != 0 || !written)
        throw error(errorKind::output, formatted("cannot write %s\n", listPath.c_str()));
    return trainIn(folder, listPath, "12", options);
}

}  // namespace brantle

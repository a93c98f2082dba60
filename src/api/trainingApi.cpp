// The public training interface over the driver: a run in memory, or in the
// caller's work folder when one is given, its messages caught.
#include "brantle/training.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "base/failure.h"
#include "base/printable.h"
#include "base/memoryStream.h"
#include "base/settings.h"
#include "driver/runTraining.h"
#include "search/bestWeights.h"
#include "tree/competition/competition.h"

namespace brantle {

namespace {

// The work folder the caller gives, which must be a folder.
void checkWorkFolder(const std::string& folder) {
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        throw brantle::error(errorKind::output, formatted("work folder %s is not a folder\n", folder.c_str()));
}

void checkOptions(const trainingOptions& options) {
    if (options.cutoff < 0 || options.cutoff > 9)
        throw error(errorKind::usage, formatted("cutoff %d is not one of 0 to 9\n", options.cutoff));
    if (options.language && options.extra)
        throw error(errorKind::usage, "give the language code as language or as extra (its former name), not both\n");
    if (options.threads < 0 || options.threads > 1024)
        throw error(errorKind::usage,
                    formatted("the number of threads %d is not one of 0 (all) to 1024\n", options.threads));
}

int threadsOf(const trainingOptions& options) {
    if (options.threads > 0) return options.threads;
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

// The rule files made in a work folder are also called "rules" there, as
// the program's -o names them; without one the name is only told in messages.
constexpr const char* ruleName = "rules";

// Trains on the list at wordListPath, or when listBytes is given on those
// bytes, called wordListPath in messages.
trainingResult trainOn(const std::string& wordListPath, const std::string* listBytes, const std::string& columns,
                       const trainingOptions& options) {
    memoryStream out;
    memoryStream err;
    runSettings settings;
    settings.verbose = options.verbose;
    settings.threads = threadsOf(options);
    const std::optional<std::string>& language = options.language ? options.language : options.extra;
    if (language && !usableLanguageCode(*language))
        throw error(errorKind::usage, "The extra name (language code) must not contain '/' or be '.' or '..': " +
                                          printable(*language) + "\n");
    settleLanguage(settings, language, options.suffixOnly);
    settings.folder = options.workFolder;
    settings.writeFiles = !options.workFolder.empty();
    settings.out = out.get();
    settings.err = err.get();

    if (options.progress)
        settings.progress = [&options](const passProgress& p) { options.progress(p.pass, p.nodes, p.pairsPlaced); };
    settings.interruptionPoint = options.interruptionPoint;

    competition comp;
    if (!options.weightsFile.empty()) {
        loadBestWeights(options.weightsFile, comp);
    } else {
        bool searchParameters = false;
        const competitionRequest request{options.function.c_str(), settings.language(), settings.suffixOnly, nullptr,
                                         settings.verbose, settings.out};
        if (!setCompetitionFunction(comp, request, searchParameters))
            throw error(errorKind::usage, "Unknown competition function " + options.function + "\n", 2);
        if (searchParameters)
            throw error(errorKind::usage, "the parameter search (" + options.function + ") trains no rule files\n");
    }

    const std::string rulesPath = settings.file(ruleName);
    trainingRequest request;
    request.wordListPath = wordListPath.c_str();
    request.listBytes = listBytes;
    request.cutoff = options.cutoff;
    request.rulesPath = rulesPath.c_str();
    request.columns = columns.c_str();
    request.keepRules = true;
    trainingReport report = runTraining(settings, comp, request);
    trainingResult result;
    result.output = out.text();
    result.warnings = err.text();
    if (!report.delivered) throw error(errorKind::output, report.failures);
    result.ruleFiles = std::move(report.ruleFiles);
    for (passResult& pass : report.passes)
        result.passes.push_back(passRules{std::move(pass.ruleFiles), std::move(pass.ruleCounts)});
    result.mode = report.mode;
    return result;
}

}  // namespace

trainingResult train(const std::string& wordListPath, const trainingOptions& options) {
    checkOptions(options);
    checkWorkFolder(options.workFolder);
    return trainOn(wordListPath, nullptr, options.columns, options);
}

trainingResult train(const std::vector<std::pair<std::string, std::string>>& pairs,
                     const trainingOptions& options) {
    checkOptions(options);
    checkWorkFolder(options.workFolder);
    std::string list;
    for (const auto& [form, lemma] : pairs) {
        for (const std::string* text : {&form, &lemma})
            if (text->find_first_of("\t\n\r") != std::string::npos)
                throw error(errorKind::usage,
                            "a full form or lemma holds a tab, line feed or carriage return: " + form + "\n");
        list += form;
        list += '\t';
        list += lemma;
        list += '\n';
    }
    // Messages call the pairs by the name of the list they would make.
    return trainOn("pairs_given.txt", &list, "12", options);
}

}  // namespace brantle

#include "run/entry.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "base/console.h"
#include "run/exitStatus.h"
#include "base/failure.h"
#include "base/printable.h"
#include "driver/runTraining.h"
#include "run/folderLock.h"
#include "run/options.h"
#include "run/waitForKey.h"
#include "search/bestWeights.h"
#include "search/parameterSearch.h"

namespace brantle {

namespace {

const char* const defaultColumns = "123";
const char* const defaultParameterFile = "parms.txt";

// A fatal start-up message on the standard error, then a wait for one
// character so that a console window stays open.
void failAndWait(const std::string& message) {
    // The message can hold text from the command line, so it is written as it stands and not used
    // as a format, where a '%' would be interpreted.
    std::fputs(message.c_str(), stderr);
    waitForCharacter();
}

// The number of threads: -j, else $BRANTLE_THREADS, else the hardware's;
// 0 when the text given is not a positive number.
int threadCount(const std::optional<std::string>& option) {
    // An option that is present but empty does not fall back to the environment variable; it leads
    // to the hardware's count, as an unset or empty variable does.
    const char* text = option ? option->c_str() : std::getenv("BRANTLE_THREADS");
    if (!text || !*text) {
        const unsigned hardware = std::thread::hardware_concurrency();
        return hardware > 0 ? static_cast<int>(hardware) : 1;
    }
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // "8" gives 8, while "8x" stops at the 'x' and gives 0. A number too large for long is clamped
    // by strtol to LONG_MAX, which the upper limit rejects as well.
    if (*end != '\0' || n < 1 || n > 1024) return 0;
    return static_cast<int>(n);
}

// Whether text is an integer: digits after an optional minus sign.
bool isWholeNumber(const std::string& text) {
    const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The -R value; 0 when the text is not a number from 1 to INT32_MAX.
int32_t readingCapFrom(const std::string& text) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look bad.
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || n < 1 || n > INT32_MAX) return 0;
    return static_cast<int32_t>(n);
}

}  // namespace

// Looks at the first character only: "3" gives 3 and "25" gives 2. Null, an empty text or any
// other first character gives -1.
int32_t cutoffFromText(const char* text) {
    if (text && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
    return -1;
}

bool settleRun(options& opts, settledRun& run, int& exitCode) {
    runSettings& settings = run.settings;
    settings.verbose = opts.verbose;

    if (!opts.wordlistFile) {
        failAndWait("No training data (-i option)\n");
        exitCode = 2;
        return false;
    }

    run.cutoff = cutoffFromText(textOrNull(opts.cutoff));
    if (opts.cutoff && !opts.cutoff->empty() && !isWholeNumber(*opts.cutoff))
        std::fprintf(stderr, "Warning: the cutoff (-c) %s is not a number; it is taken as -1 (one rule file)\n",
                     printable(*opts.cutoff).c_str());

    // The language code becomes part of file names in the run's folder.
    if (opts.language && !usableLanguageCode(*opts.language)) {
        std::fprintf(stderr, "The extra name (-e) must not contain '/' or be '.' or '..': %s\n",
                     printable(*opts.language).c_str());
        exitCode = 1;
        return false;
    }
    if (opts.readingCap) {
        settings.readingCap = readingCapFrom(*opts.readingCap);
        if (settings.readingCap == 0) {
            std::fprintf(stderr, "The most readings of one full form (-R) must be a number from 1 to %d\n",
                         INT32_MAX);
            exitCode = 1;
            return false;
        }
    }

    settleLanguage(settings, opts.language, opts.suffixOnly);
    settings.threads = threadCount(opts.threads);
    if (settings.threads == 0) {
        std::fprintf(stderr, "The number of threads (-j or BRANTLE_THREADS) must be a number from 1 to 1024\n");
        exitCode = 1;
        return false;
    }
    const char* languageCode = settings.language();

    if (!opts.bestWeightsPath)
        opts.bestWeightsPath = std::string("best_") + (languageCode ? languageCode : "") + ".txt";
    run.bestWeightsPath = textOrNull(opts.bestWeightsPath);

    run.parametersPath = nullptr;
    if (opts.parametersPath) {
        run.parametersPath = textOrNull(opts.parametersPath);
    } else if (opts.searchParameters) {
        if (opts.functionName) {
            std::printf("Option -p should not be set if option -f is set.\n");
            exitCode = 1;
            return false;
        }
        std::printf("options.computeParms == true\n");
        run.parametersPath = defaultParameterFile;
    }

    run.columns = opts.columns ? textOrNull(opts.columns) : defaultColumns;
    if (std::strchr(run.columns, '2') == nullptr)
        std::fprintf(stderr, "Warning: the columns (-n) %s mark no lemma column (2): every lemma is empty\n",
                     printable(run.columns).c_str());

    run.comp = competition{};
    run.searchParameters = false;
    const bool verbose = settings.verbose;
    if (opts.weightsFile && !opts.searchParameters) {
        // The weights file stands for the competition function: one that
        // cannot be read or holds no weights ends the run as a missing
        // function does.
        try {
            loadBestWeights(*opts.weightsFile, run.comp);
        } catch (const error& e) {
            std::fputs(e.what(), stderr);
            exitCode = 2;
            return false;
        }
    } else if (opts.searchParameters) {
        (void)setCompetitionFunction(
            run.comp, competitionRequest{"parms", languageCode, settings.suffixOnly, nullptr, verbose, stdout},
            run.searchParameters);
    } else {
        if (!opts.functionName) {
            failAndWait("No competition function defined (-f option)\n");
            exitCode = 2;
            return false;
        }
        const competitionRequest request{textOrNull(opts.functionName), languageCode, settings.suffixOnly,
                                         run.parametersPath, verbose, stdout};
        if (!setCompetitionFunction(run.comp, request, run.searchParameters)) {
            failAndWait("Unknown competition function " + printable(*opts.functionName) + "\n");
            exitCode = 2;
            return false;
        }
    }

    if (verbose) {
        std::printf("Wordlist:%s\n", textOrNull(opts.wordlistFile));
        std::printf("cutoff:%d\n", static_cast<int>(run.cutoff));
        std::printf("flex rules:%s\n",
                    opts.rulesPath ? textOrNull(opts.rulesPath) : "automatically generated names");
        if (languageCode) std::printf("extra name suffix:%s\n", languageCode);
        std::printf("columns:%s (1=word,2=lemma,3=other)\n", run.columns);
        if (opts.weightsFile && !opts.searchParameters)
            std::printf("competition function:parms0 with the weights of %s\n", opts.weightsFile->c_str());
        else
            std::printf("competition function:%s\n",
                        opts.searchParameters ? "parms" : orNull(textOrNull(opts.functionName)));
        if (run.parametersPath) std::printf("parmstxt %s\n", run.parametersPath);
        std::printf("besttxt %s\n", run.bestWeightsPath);
    }
    exitCode = 0;
    return true;
}

int runProgram(int argc, char** argv, temporaryFileRegistry* temporaries) {
    if (argc < 2) {
        std::printf("%s -h for usage\n", orNull(argc > 0 ? argv[0] : nullptr));
        return 0;
    }

    options opts;
    int parsed = parseOptions(opts, argc, argv);
    if (parsed != optionsGoOn) {
        return parsed == optionsFailed ? 1 : 0;
    }

    try {
        // One run at a time in a folder: a second one would mix its files
        // with this one's. Without a word list there is no run to guard.
        std::optional<folderLock> lock;
        if (opts.wordlistFile) {
            try {
                lock.emplace(std::string(), temporaries);
            } catch (const error& e) {
                // A folder that another run holds is no failure of this one.
                if (e.kind() != errorKind::resource) throw;
                std::fputs(e.what(), stderr);
                return 2;
            }
        }
        settledRun run;
        run.settings.temporaries = temporaries;
        int exitCode = 0;
        if (!settleRun(opts, run, exitCode)) return exitCode;

        std::fflush(stdout);
        // A training run that did not deliver all its rule files has failed.
        bool delivered = true;
        if (run.searchParameters) {
            searchRequest search;
            search.wordListPath = textOrNull(opts.wordlistFile);
            search.rulesPath = textOrNull(opts.rulesPath);
            search.columns = run.columns;
            search.minPercent = opts.minPercent;
            search.maxPercent = opts.maxPercent;
            search.minimiseWeight = opts.minimiseWeight;
            search.rankByAccuracy = opts.rankByAccuracy;
            search.parametersPath = run.parametersPath;
            search.bestWeightsPath = run.bestWeightsPath;
            runParameterSearch(run.settings, run.comp, search);
        } else {
            trainingRequest training;
            training.wordListPath = textOrNull(opts.wordlistFile);
            training.cutoff = run.cutoff;
            training.rulesPath = textOrNull(opts.rulesPath);
            training.columns = run.columns;
            delivered = runTraining(run.settings, run.comp, training).delivered;
        }

        if (run.settings.verbose) {
            if (argc == 2) waitForCharacter();
            std::printf("\nSIMIL OK\n");
        }
        return delivered ? 0 : -1;
    } catch (const error& e) {
        // A usage error (a competition function without weights for the
        // language) is a start-up message like those of settleRun: the
        // program waits after it so that a console window stays open.
        if (e.kind() == errorKind::usage)
            failAndWait(e.what());
        else
            std::fputs(e.what(), stderr);
        return trainerExitStatus(e.kind());
    }
}

}  // namespace brantle

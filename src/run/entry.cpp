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
    std::fputs(message.c_str(), stderr);
    waitForCharacter();
}

// The number of threads: -j, else $BRANTLE_THREADS, else the hardware's;
// 0 when the text given is not a positive number.
int threadCount(const std::optional<std::string>& option) {
    const char* text = option ? option->c_str() : std::getenv("BRANTLE_THREADS");
    if (!text || !*text) {
        const unsigned hardware = std::thread::hardware_concurrency();
        return hardware > 0 ? static_cast<int>(hardware) : 1;
    }
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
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
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || n < 1 || n > INT32_MAX) return 0;
    return static_cast<int32_t>(n);
}

}  // namespace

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

    // The extra name becomes part of file names in the run's folder.
    if (opts.extra && !usableExtraName(*opts.extra)) {
        std::fprintf(stderr, "The extra name (-e) must not contain '/' or be '.' or '..': %s\n",
                     printable(*opts.extra).c_str());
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

    settleExtraName(settings, opts.extra, opts.suffixonly);
    settings.threads = threadCount(opts.threads);
    if (settings.threads == 0) {
        std::fprintf(stderr, "The number of threads (-j or BRANTLE_THREADS) must be a number from 1 to 1024\n");
        exitCode = 1;
        return false;
    }
    const char* extraName = settings.extra();

    if (!opts.besttxt) opts.besttxt = std::string("best_") + (extraName ? extraName : "") + ".txt";
    run.besttxt = textOrNull(opts.besttxt);

    run.parmstxt = nullptr;
    if (opts.parmstxt) {
        run.parmstxt = textOrNull(opts.parmstxt);
    } else if (opts.computeParms) {
        if (opts.compfunc) {
            std::printf("Option -p should not be set if option -f is set.\n");
            exitCode = 1;
            return false;
        }
        std::printf("options.computeParms == true\n");
        run.parmstxt = defaultParameterFile;
    }

    run.columns = opts.columns ? textOrNull(opts.columns) : defaultColumns;
    if (std::strchr(run.columns, '2') == nullptr)
        std::fprintf(stderr, "Warning: the columns (-n) %s mark no lemma column (2): every lemma is empty\n",
                     printable(run.columns).c_str());

    run.comp = competition{};
    run.computeParms = false;
    const bool verbose = settings.verbose;
    if (opts.weightsFile && !opts.computeParms) {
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
    } else if (opts.computeParms) {
        (void)setCompetitionFunction(run.comp, "parms", extraName, settings.suffixOnly, run.computeParms, nullptr,
                                     verbose, stdout);
    } else {
        if (!opts.compfunc) {
            failAndWait("No competition function defined (-f option)\n");
            exitCode = 2;
            return false;
        }
        if (!setCompetitionFunction(run.comp, textOrNull(opts.compfunc), extraName, settings.suffixOnly,
                                    run.computeParms, run.parmstxt, verbose, stdout)) {
            failAndWait("Unknown competition function " + printable(*opts.compfunc) + "\n");
            exitCode = 2;
            return false;
        }
    }

    if (verbose) {
        std::printf("Wordlist:%s\n", textOrNull(opts.wordlistFile));
        std::printf("cutoff:%d\n", static_cast<int>(run.cutoff));
        std::printf("flex rules:%s\n",
                    opts.flexrules ? textOrNull(opts.flexrules) : "automatically generated names");
        if (extraName) std::printf("extra name suffix:%s\n", extraName);
        std::printf("columns:%s (1=word,2=lemma,3=other)\n", run.columns);
        if (opts.weightsFile && !opts.computeParms)
            std::printf("competition function:parms0 with the weights of %s\n", opts.weightsFile->c_str());
        else
            std::printf("competition function:%s\n", opts.computeParms ? "parms" : orNull(textOrNull(opts.compfunc)));
        if (run.parmstxt) std::printf("parmstxt %s\n", run.parmstxt);
        std::printf("besttxt %s\n", run.besttxt);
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
        if (run.computeParms) {
            searchRequest search;
            search.wordListPath = textOrNull(opts.wordlistFile);
            search.flexrules = textOrNull(opts.flexrules);
            search.columns = run.columns;
            search.minPercent = opts.minPercent;
            search.maxPercent = opts.maxPercent;
            search.minimiseWeight = opts.minimiseWeight;
            search.rankByAccuracy = opts.rankByAccuracy;
            search.parmstxt = run.parmstxt;
            search.besttxt = run.besttxt;
            runParameterSearch(run.settings, run.comp, search);
        } else {
            trainingRequest training;
            training.wordListPath = textOrNull(opts.wordlistFile);
            training.cutoff = run.cutoff;
            training.flexrules = textOrNull(opts.flexrules);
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

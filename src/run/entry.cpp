#include "run/entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/console.h"
#include "base/settings.h"
#include "driver/training.h"
#include "run/options.h"
#include "search/parameterSearch.h"
#include "tree/comp/comp.h"

namespace brantle {

namespace {

// The extra name with "_suffix" appended, made once per run when -s asks for
// suffix-only rules and the given name does not say so already.
std::string extendedExtraName;

const char* const defaultColumns = "123";
const char* const defaultParameterFile = "parms.txt";

void startWithKoud() {
    for (const competitionEntry& entry : competitionFunctions) {
        if (entry.name && std::strcmp(entry.name, "koud") == 0) {
            comp = entry.function;
            return;
        }
    }
}

// A fatal start-up message on the standard error, then a wait for one
// character so that a console window stays open.
void failAndWait(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    waitForCharacter();
}

}  // namespace

int32_t cutoffFromText(const char* text) {
    if (text && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
    return -1;
}

bool settleRun(options& opts, runSettings& settings, int& exitCode) {
    verbose = opts.verbose;

    if (!opts.wordlistFile) {
        failAndWait("No training data (-i option)\n");
        exitCode = 2;
        return false;
    }

    settings.cutoff = cutoffFromText(textOrNull(opts.cutoff));

    extraName = textOrNull(opts.extra);
    if (extraName && std::strstr(extraName, "_suffix")) suffixonly = true;
    if (opts.suffixonly && !suffixonly) {
        suffixonly = true;
        extendedExtraName = extraName ? extraName : "xx";
        extendedExtraName += "_suffix";
        extraName = extendedExtraName.c_str();
    }

    if (!opts.besttxt) opts.besttxt = std::string("best_") + (extraName ? extraName : "") + ".txt";
    settings.besttxt = textOrNull(opts.besttxt);

    settings.parmstxt = nullptr;
    if (opts.parmstxt) {
        settings.parmstxt = textOrNull(opts.parmstxt);
    } else if (opts.computeParms) {
        if (opts.compfunc) {
            std::printf("Option -p should not be set if option -f is set.\n");
            exitCode = 1;
            return false;
        }
        std::printf("options.computeParms == true\n");
        settings.parmstxt = defaultParameterFile;
    }

    settings.columns = opts.columns ? textOrNull(opts.columns) : defaultColumns;

    startWithKoud();

    settings.computeParms = false;
    if (opts.computeParms) {
        (void)setCompetitionFunction("parms", extraName, suffixonly, settings.computeParms, nullptr);
    } else {
        if (!opts.compfunc) {
            failAndWait("No competition function defined (-f option)\n");
            exitCode = 2;
            return false;
        }
        if (!setCompetitionFunction(textOrNull(opts.compfunc), extraName, suffixonly,
                                    settings.computeParms, settings.parmstxt)) {
            failAndWait("Unknown competition function " + *opts.compfunc + "\n");
            exitCode = 2;
            return false;
        }
    }

    if (verbose) {
        std::printf("Wordlist:%s\n", textOrNull(opts.wordlistFile));
        std::printf("cutoff:%d\n", static_cast<int>(settings.cutoff));
        std::printf("flex rules:%s\n",
                    opts.flexrules ? textOrNull(opts.flexrules) : "automatically generated names");
        if (extraName) std::printf("extra name suffix:%s\n", extraName);
        std::printf("columns:%s (1=word,2=lemma,3=other)\n", settings.columns);
        std::printf("competition function:%s\n",
                    opts.computeParms ? "parms" : orNull(textOrNull(opts.compfunc)));
        if (settings.parmstxt) std::printf("parmstxt %s\n", settings.parmstxt);
        std::printf("besttxt %s\n", settings.besttxt);
    }
    exitCode = 0;
    return true;
}

int runProgram(int argc, char** argv) {
    if (argc < 2) {
        std::printf("%s -h for usage\n", orNull(argc > 0 ? argv[0] : nullptr));
        return 0;
    }

    options opts;
    int parsed = parseOptions(opts, argc, argv);
    if (parsed != optionsGoOn) {
        return parsed == optionsFailed ? 1 : 0;
    }

    runSettings settings;
    int exitCode = 0;
    if (!settleRun(opts, settings, exitCode)) {
        extraName = nullptr;
        return exitCode;
    }

    std::fflush(stdout);
    // A training run that did not deliver all its rule files has failed.
    bool delivered = true;
    if (settings.computeParms) {
        runParameterSearch(textOrNull(opts.wordlistFile), extraName, textOrNull(opts.flexrules),
                           settings.columns, opts.minPercent, opts.maxPercent, opts.minimiseWeight,
                           settings.parmstxt, settings.besttxt);
    } else {
        runTraining(textOrNull(opts.wordlistFile), extraName, settings.cutoff,
                    textOrNull(opts.flexrules), settings.columns);
        delivered = !ruleFileFailed;
    }

    if (verbose) {
        if (argc == 2) waitForCharacter();
        std::printf("\nSIMIL OK\n");
    }
    extraName = nullptr;  // it may point into the options
    return delivered ? 0 : -1;
}

}  // namespace brantle

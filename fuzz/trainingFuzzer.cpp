// libFuzzer target: whole training runs (both passes, pruning by cutoff,
// combining) on tiny word lists. The first byte chooses the competition
// function (and a weight set for the weighted ones), the second the cutoff
// and the run's switches; the rest is the word list. A run that ends with
// brantle::error is a legitimate outcome; a run that delivers its rule files
// must leave files the lemmatiser's loader accepts.
//
// With BRANTLE_FUZZ_FULL_DISK set, every run writes under a file size limit
// that the list's length chooses (64 bytes to some kilobytes, SIGXFSZ
// ignored): writes past it fail as on a full disk, mid-file and on threads.
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "brantle/error.h"
#include "driver/runTraining.h"
#include "fuzzSupport.h"
#include "lemmatise/ruleFile.h"
#include "tree/competition/competition.h"

namespace {

using namespace brantle;

// The caps keep each run fast; BRANTLE_FUZZ_LIST_BYTES and
// BRANTLE_FUZZ_LIST_LINES raise them for campaigns on larger lists.
size_t capFromEnvironment(const char* name, size_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

// The list's bytes up to the size cap and the line cap.
std::string_view cappedList(std::string_view bytes) {
    static const size_t longestList = capFromEnvironment("BRANTLE_FUZZ_LIST_BYTES", 2048);
    static const size_t mostLines = capFromEnvironment("BRANTLE_FUZZ_LIST_LINES", 64);
    bytes = bytes.substr(0, longestList);
    size_t end = 0;
    for (size_t line = 0; line < mostLines && end < bytes.size(); ++line) {
        const size_t lf = bytes.find('\n', end);
        end = lf == std::string_view::npos ? bytes.size() : lf + 1;
    }
    return bytes.substr(0, end);
}

competition chosenCompetition(uint8_t function, uint8_t switches) {
    const competitionEntry& entry = competitionFunctions[function % 20];
    competition comp;
    comp.fixed = entry.fixed ? entry.fixed : comp.fixed;
    comp.weighted = entry.weighted;
    if (comp.weighted) {
        const bestsEntry& set = bests[(function / 20 + 13 * (switches >> 7)) % 24];
        comp.weightCount = set.rows * 4 < 12 ? set.rows * 4 : 12;
        for (int k = 0; k < comp.weightCount; ++k) comp.weights[k] = set.weights[k];
        for (int k = 0; k < comp.weightCount; ++k) {
            if (comp.weights[k] != 0) {
                comp.minparmsoff = k & ~3;
                break;
            }
        }
    }
    return comp;
}

void checkRuleFiles(const fuzzing::tempFolder& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("rules", 0) != 0 || entry.path().extension() == ".lel") continue;
        ruleFile rules;
        std::string error;
        fuzzing::require(rules.load(entry.path().string(), error));
    }
}

// A file size limit for the length of one run, when the campaign asks for it.
class fileSizeLimit {
public:
    explicit fileSizeLimit(size_t listSize) {
        static const bool fullDisk = std::getenv("BRANTLE_FUZZ_FULL_DISK") != nullptr;
        if (!fullDisk) return;
        static const bool ignored = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
        fuzzing::require(ignored && getrlimit(RLIMIT_FSIZE, &before_) == 0);
        struct rlimit limit = before_;
        limit.rlim_cur = 64 + 97 * (listSize % 41);
        fuzzing::require(setrlimit(RLIMIT_FSIZE, &limit) == 0);
        active_ = true;
    }
    ~fileSizeLimit() {
        if (active_) setrlimit(RLIMIT_FSIZE, &before_);
    }
    fileSizeLimit(const fileSizeLimit&) = delete;
    fileSizeLimit& operator=(const fileSizeLimit&) = delete;

private:
    struct rlimit before_ {};
    bool active_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t function = data[0];
    const uint8_t switches = data[1];
    const std::string_view list =
        cappedList(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

    const fuzzing::tempFolder folder;
    const std::string listPath = folder.file("words.txt");
    fuzzing::writeFile(listPath, list);

    runSettings settings;
    settings.folder = folder.path();
    settings.suffixOnly = switches & 4;
    settings.verbose = switches & 16;
    settings.out = fuzzing::nullSink();
    settings.err = fuzzing::nullSink();
    // Bit 6: on threads, with every subtree a task and every list in shares.
    if (switches & 64) {
        settings.threads = 3;
        settings.minimumTaskPairs = 1;
        settings.minimumSplitPairs = 1;
    }
    const int32_t cutoff = switches & 3;
    const std::string rulesPath = folder.file("rules");
    const bool named = switches & 8;
    const char* columns = switches & 32 ? "21" : "123";

    competition comp = chosenCompetition(function, switches);
    bool delivered = false;
    {
        const fileSizeLimit limited(list.size());
        try {
            trainingRequest request;
            request.wordListPath = listPath.c_str();
            request.cutoff = cutoff;
            request.rulesPath = named ? rulesPath.c_str() : nullptr;
            request.columns = columns;
            delivered = runTraining(settings, comp, request).delivered;
        } catch (const error&) {
            return 0;
        }
    }
    if (delivered) checkRuleFiles(folder);
    return 0;
}

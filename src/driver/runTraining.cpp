#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/atomicFile.h"
#include "base/counters.h"
#include "base/failure.h"
#include "base/printable.h"
#include "base/reportFile.h"
#include "base/settings.h"
#include "base/temporaryFiles.h"
#include "data/wordList.h"
#include "driver/runTraining.h"
#include "lemmatise/meld.h"
#include "lemmatise/ruleFile.h"

namespace brantle {

namespace {

// The pass files: the pass digit replaces the first character.
struct passNames {
    std::string nextTraining = "__nexttrain";
    std::string done = "__done";
    std::string combined = "__combined";
    std::string disambiguationTraining = "__disambtrain";
};

// The process clock in whole milliseconds.
long long processMilliseconds() {
    return static_cast<long long>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

double secondsSince(long long startMilliseconds) {
    return static_cast<double>(processMilliseconds() - startMilliseconds) / 1000.0;
}

// The statistics file is appended to, never through a symbolic link; it is
// a report, so a failure is a warning. A run without files only tells the
// seconds.
void appendStatistics(const runSettings& settings, const std::string& nameTag, long long start,
                      int32_t linksLeft) {
    if (!settings.writeFiles) {
        if (settings.verbose) std::fprintf(settings.out, "%2.1f seconds\n", secondsSince(start));
        return;
    }
    const std::string name = settings.file("statistics_" + nameTag + ".txt");
    std::string text = formatted("%-28s%d\n", "VertexPointerCount", linksLeft);
    for (const InstanceCounter& c : instanceCounters) text += formatted("%-28s%d\n", c.label, c.value->load());
    const double seconds = secondsSince(start);
    text += formatted("%2.1f seconds\n", seconds);
    appendToReport(settings.err, name, text);
    if (settings.verbose) std::fprintf(settings.out, "%2.1f seconds\n", seconds);
}

// The steps of combining, announced as the commands they stand for. A step
// that fails is reported, also into failures, and fails the run.
class combiner {
public:
    combiner(const runSettings& settings, std::string& failures) : settings_(settings), failures_(failures) {}

    void announce(const std::string& command) const {
        if (settings_.verbose) std::fprintf(settings_.out, "%s\n", command.c_str());
    }

    bool copy(const std::string& from, const std::string& to) const {
        std::string bytes;
        std::string failure;
        if (!readWholeFile(from, bytes, failure) || !writeFileAtomically(to, bytes, settings_.temporaries, failure)) {
            return fail(formatted("Cannot copy %s to %s: %s\n", printable(from).c_str(), printable(to).c_str(),
                                  printable(failure).c_str()));
        }
        return true;
    }

    // Merges in this process what the rulemeld program would; a failure is
    // reported as rulemeld reports it.
    bool meld(const std::string& first, const std::string& second, const std::string& output) const {
        announce("rulemeld " + first + " " + second + " " + output);
        std::string error;
        if (meldRuleFiles(first, second, output, error, settings_.temporaries)) return true;
        return fail(error);  // rulemeld's whole line
    }

    bool rename(const std::string& from, const std::string& to) const {
        if (std::rename(from.c_str(), to.c_str()) == 0) return true;
        return fail(formatted("Cannot rename %s to %s: %s\n", printable(from).c_str(), printable(to).c_str(),
                              std::strerror(errno)));
    }

    // Reports a failed step; false.
    bool fail(const std::string& message) const {
        std::fputs(message.c_str(), settings_.err);
        failures_ += message;
        return false;
    }

private:
    const runSettings& settings_;
    std::string& failures_;
};

std::string passRuleName(const std::string& f, int j, int pass) {
    return f + "_" + std::to_string(j) + std::to_string(pass);
}

// Merges this pass's rule files into the "_ambi" files. With an output name
// the passes wrote their rules under pass names ("F_<cutoff><pass>"), and
// the final names stay untouched until every combined file is ready. The
// announced commands are those of the steps as they once ran, through the
// final names; the files made are the same.
bool combineRuleFiles(const runSettings& settings, const char* rulesPath, int32_t cutoff, int pass,
                      std::string& failures) {
    const combiner steps(settings, failures);
    if (rulesPath) {
        const std::string f = rulesPath;
        for (int j = 0; j <= cutoff; ++j) {
            const std::string cut = std::to_string(j);
            const std::string passRules = passRuleName(f, j, pass);
            const std::string accumulated = f + cut + "_ambi";
            steps.announce("copy " + f + cut + " " + passRules);
            if (pass == 1) {
                steps.announce("copy " + f + cut + " " + accumulated);
                if (!steps.copy(passRules, accumulated)) return false;
                // Gone at the run's end (intermediateFiles), and so at a signal.
                if (settings.temporaries) settings.temporaries->made(accumulated, std::string());
            } else if (!steps.meld(accumulated, passRules, accumulated)) {
                return false;
            }
        }
        return true;
    }
    const std::string combined = settings.file("rules.lem");
    if (pass == 1) {
        // rules.lem is a left-over of an earlier run: it goes, so that no
        // stale file looks current when this run has no rules_01.lem.
        if (settings.verbose) std::fprintf(settings.out, "del rules.lem\nren rules_01.lem rules.lem\n");
        if (std::rename(settings.file("rules_01.lem").c_str(), combined.c_str()) != 0) {
            if (errno != ENOENT) return steps.rename(settings.file("rules_01.lem"), combined);
            std::remove(combined.c_str());
        }
        return true;
    }
    const std::string next = settings.file("rules.lem2");
    if (!steps.meld(combined, settings.file("rules_0" + std::to_string(pass) + ".lem"), next)) return false;
    if (settings.verbose) std::fprintf(settings.out, "del rules.lem\nren rules.lem2 rules.lem\n");
    return steps.rename(next, combined);
}

// The passes' rule files combined as the files of combineRuleFiles are:
// the first pass's copied, each later pass's melded onto them.
class rulesInMemory {
public:
    // Adds a pass's rule files. A run without files announces the steps as
    // one with files does and reports a failure as rulemeld would (false);
    // a run with files has done so already.
    bool add(const runSettings& settings, const char* rulesPath, int pass, const std::vector<std::string>& rules,
             std::string& failures) {
        const bool announced = !settings.writeFiles;
        std::string unannounced;
        const combiner steps(settings, announced ? failures : unannounced);
        const std::string f = rulesPath;
        for (size_t j = 0; j < rules.size(); ++j) {
            const std::string cut = std::to_string(j);
            const std::string passRules = passRuleName(f, static_cast<int>(j), pass);
            const std::string accumulated = f + cut + "_ambi";
            if (announced) steps.announce("copy " + f + cut + " " + passRules);
            if (pass == 1) {
                if (announced) steps.announce("copy " + f + cut + " " + accumulated);
                combined_.push_back(rules[j]);
                continue;
            }
            if (announced) steps.announce("rulemeld " + accumulated + " " + passRules + " " + accumulated);
            ruleFile first;
            ruleFile second;
            std::string melded;
            std::string error;
            if (!first.parse(combined_[j], error) || !second.parse(rules[j], error) ||
                !meldRules(first, second, melded, error)) {
                const std::string message = "rulemeld: " + printable(error) + "\n";
                if (announced) return steps.fail(message);
                failures += message;
                return false;
            }
            combined_[j] = std::move(melded);
        }
        return true;
    }

    // The rule files as the run leaves them under rulesPath<j>; with cutoff
    // 0 the one under rulesPath.
    std::vector<std::string> take() { return std::move(combined_); }

private:
    std::vector<std::string> combined_;
};

// Puts the combined files in place: F0 ... Fc, or with cutoff 0 F (the
// combined rules) and F0 (the last pass's rules).
bool settleFinalNames(const runSettings& settings, const char* rulesPath, int32_t cutoff, int lastPass,
                      std::string& failures) {
    if (!rulesPath || cutoff < 0) return true;
    const combiner steps(settings, failures);
    const std::string f = rulesPath;
    if (cutoff == 0)
        return steps.rename(f + "0_ambi", f) && steps.rename(passRuleName(f, 0, lastPass), f + "0");
    for (int j = 0; j <= cutoff; ++j)
        if (!steps.rename(f + std::to_string(j) + "_ambi", f + std::to_string(j))) return false;
    return true;
}

// Removes the pass files and accumulated files of an output name when the
// run ends, however it ends. Once written they are told to the registry (by
// the pass and by the combining), so that a signal that ends the run removes
// them too; they are done with here.
class intermediateFiles {
public:
    intermediateFiles(const char* rulesPath, int32_t cutoff, temporaryFileRegistry* registry)
        : flexrules_(rulesPath), cutoff_(cutoff), registry_(registry) {}
    intermediateFiles(const intermediateFiles&) = delete;
    intermediateFiles& operator=(const intermediateFiles&) = delete;
    ~intermediateFiles() {
        if (!flexrules_ || cutoff_ < 0) return;
        const std::string f = flexrules_;
        for (int j = 0; j <= cutoff_; ++j) {
            const std::string accumulated = f + std::to_string(j) + "_ambi";
            std::remove(accumulated.c_str());
            if (registry_) registry_->done(accumulated);
            for (int b = 1;; ++b) {
                const std::string passRules = passRuleName(f, j, b);
                if (registry_) registry_->done(passRules);
                if (std::remove(passRules.c_str()) != 0 && b >= 2) break;
            }
        }
    }

private:
    const char* flexrules_;
    int32_t cutoff_;
    temporaryFileRegistry* registry_;
};

}  // namespace

trainingReport runTraining(const runSettings& given, competition& comp, const trainingRequest& request) {
    const int32_t cutoff = request.cutoff;
    const char* const rulesPath = request.rulesPath;
    const bool passRuleNames = rulesPath && cutoff >= 0;
    const bool keepRules = request.keepRules && passRuleNames;
    runSettings settings = given;
    if (keepRules) settings.keepRulesInMemory = true;
    // A run without files has nothing to combine or remove on disk.
    const bool files = settings.writeFiles;

    passNames names;
    const long long start = processMilliseconds();
    runState state;
    trainingReport report;
    const intermediateFiles intermediates(files ? rulesPath : nullptr, cutoff, settings.temporaries);
    rulesInMemory combined;
    std::string nextPassPairs;

    int lastPass = 1;
    for (int pass = 1; pass <= 2; ++pass) {
        const char digit = static_cast<char>('0' + pass);
        names.done[0] = names.combined[0] = names.disambiguationTraining[0] = digit;
        // The second pass reads the pairs the first left for it, named as
        // their next-pass file in the run's folder.
        settings.mayStop();
        std::unique_ptr<wordList> list;
        const std::string listName = pass == 1 ? std::string(request.wordListPath) : settings.file(names.nextTraining);
        const std::string* bytes = pass == 1 ? request.listBytes : &nextPassPairs;
        if (bytes) {
            list = wordListOf(*bytes);
            announceWordList(*list, listName.c_str(), settings.verbose, settings.out);
        } else {
            list = readWordListAnnounced(listName.c_str(), settings.verbose, settings.out);
        }
        nextPassPairs = std::string();
        settings.mayStop();
        names.nextTraining[0] = digit;
        const std::string nameTag = std::string(settings.language() ? settings.language() : "") + std::to_string(pass);

        passRequest step;
        step.nameTag = nameTag.c_str();
        step.cutoff = cutoff;
        step.rulesPath = rulesPath;
        step.columns = request.columns;
        step.files.nextTraining = names.nextTraining.c_str();
        step.files.done = names.done.c_str();
        step.files.combined = names.combined.c_str();
        step.files.disambiguationTraining = names.disambiguationTraining.c_str();
        step.files.wordList = pass == 1 ? request.wordListPath : nullptr;
        step.files.passRuleNames = passRuleNames;
        state.pass = pass;
        lastPass = pass;
        passResult result = trainOnePass(settings, comp, state, *list, step);
        if (result.ruleFileFailed) report.delivered = false;
        for (const std::string& failure : result.failures) report.failures += failure;
        nextPassPairs = std::move(result.nextPassPairs);
        list.reset();
        settings.mayStop();
        if (settings.verbose) std::fprintf(settings.out, "No more training to do\n");

        appendStatistics(settings, nameTag, start, result.linksLeft);
        const bool another = result.another;
        report.passes.push_back(std::move(result));
        // A pass that did not deliver its rule files ends the run; the final
        // names keep what they held.
        if (!report.delivered) break;
        if (files && cutoff >= 0 && !combineRuleFiles(settings, rulesPath, cutoff, pass, report.failures)) {
            report.delivered = false;
            break;
        }
        if (keepRules && !combined.add(settings, rulesPath, pass, report.passes.back().ruleFiles, report.failures)) {
            report.delivered = false;
            break;
        }
        if (!another) break;
    }
    if (settings.verbose) std::fprintf(settings.out, "\n");
    if (files && report.delivered && !settleFinalNames(settings, rulesPath, cutoff, lastPass, report.failures))
        report.delivered = false;
    if (keepRules && report.delivered) {
        report.ruleFiles = combined.take();
        if (cutoff == 0) report.ruleFiles.resize(1);
    }
    if (state.mode) report.mode = *state.mode;
    return report;
}

}  // namespace brantle

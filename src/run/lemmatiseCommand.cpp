#include "run/lemmatiseCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/boundedLine.h"
#include "run/exitStatus.h"
#include "base/failure.h"
#include "base/printable.h"
#include "brantle/error.h"
#include "lemmatise/bundledModels.h"
#include "lemmatise/conlluEvaluation.h"
#include "lemmatise/evaluation.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/lemmaChoice.h"
#include "lemmatise/lemmaSources.h"
#include "lemmatise/modelLemmatiser.h"
#include "lemmatise/parallelLemmatise.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/stdoutStream.h"
#include "lemmatise/taggedModel.h"
#include "lemmatise/treeWalker.h"
#include "run/lemmatiseArguments.h"
#include "text/casePolicy.h"
#include "text/conllu.h"
#include "text/textOutput.h"

namespace brantle {

namespace {

// A whole input, a named file or standard input, within the size of a rule file.
bool readInput(const std::string& name, std::string& bytes, std::string& error) {
    if (name != "-") return readWholeFile(name, bytes, error);
    bytes.clear();
    return readWholeStream(stdin, "standard input", bytes, error);
}

void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Lemmatises the words of one input, one per line; returns the exit status.
int lemmatiseFile(const indexedRules& index, const std::string& name, const lineSettings& lines) {
    const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY);
    if (fd < 0) {
        std::fprintf(stderr, "brantle-lemmatise: %s: cannot open: %s\n", name.c_str(), std::strerror(errno));
        return 2;
    }
    const lineReading read = lemmatiseWordLines(index, fd, stdout, lines);
    if (fd != STDIN_FILENO) ::close(fd);
    if (read.longLine != 0) {
        std::fflush(stdout);
        const std::string message = lineTooLong(name == "-" ? "standard input" : name, read.longLine);
        std::fprintf(stderr, "brantle-lemmatise: %s", message.c_str());
        return 2;
    }
    if (fd == STDIN_FILENO) return 0;  // standard input has always ended quietly
    if (read.failed) {
        std::fprintf(stderr, "brantle-lemmatise: %s: read error\n", name.c_str());
        return 2;
    }
    return 0;
}

// --- Case policies, running text and CoNLL-U -------------------------------

// Words per line under a case policy other than keep, or with a tagged
// model, where a word may be followed by a tab and its UPOS tag
// (tagColumn). A line longer than longestLine ends the run with a message.
void lemmatiseWordStream(std::istream& in, const std::string& name, const taggedLemmaSource& lemmas, bool tagColumn,
                         const lemmatiseSettings& s) {
    std::string line;
    std::string out;
    std::vector<std::string> found;
    lineRead how;
    for (uint64_t number = 1; readBoundedLine(in, line, longestLine, how); ++number) {
        if (how.cut) {
            std::fflush(stdout);
            throw error(errorKind::format, lineTooLong(name, number));
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = tagColumn ? line.find('\t') : std::string::npos;
        const std::string_view word = std::string_view(line).substr(0, tab);
        const std::string_view upos = tab == std::string::npos ? std::string_view() : std::string_view(line).substr(tab + 1);
        lemmas(word, upos, true, found);
        out.assign(word);
        out += '\t';
        for (size_t k = 0; k < found.size(); ++k) {
            if (k > 0) out += s.separator;
            out += found[k];
        }
        out += '\n';
        put(out);
        if (s.unbuffered) std::fflush(stdout);
    }
}

// Runs read on every input (standard input for "-"), with the name that
// messages give it; the exit status.
int eachInput(const lemmatiseSettings& s, const std::function<void(std::istream&, const std::string&)>& read) {
    for (const std::string& name : s.files) {
        if (name == "-") {
            read(std::cin, "standard input");
            if (std::cin.bad()) {
                std::fprintf(stderr, "brantle-lemmatise: standard input: read error\n");
                return 2;
            }
            continue;
        }
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "brantle-lemmatise: %s: cannot open: %s\n", name.c_str(), std::strerror(errno));
            return 2;
        }
        read(in, name);
        if (in.bad()) {
            std::fprintf(stderr, "brantle-lemmatise: %s: read error\n", name.c_str());
            return 2;
        }
    }
    return 0;
}

// --text and --conllu, with the lemmas of source under the case settings,
// or of a tagged model (tagged: not null), which reads the case itself.
// Malformed CoNLL-U lines are warnings: they are passed through and the
// exit status stays 0.
int runRunningText(const lemmaSource& source, const caseSettings& casing, textMode mode,
                   const taggedLemmaSource* tagged, const lemmatiseSettings& s) {
    stdoutBuffer buffer(s.unbuffered);
    std::ostream out(&buffer);
    if (s.text) {
        textOptions options;
        options.format = s.format;
        options.mode = mode;
        options.casing = casing;
        options.flushEachLine = s.unbuffered;
        options.language = s.language;
        if (tagged) options.tagged = *tagged;
        // Each file is a text of its own; in tsv an empty line parts the
        // last sentence of one from the first of the next.
        return eachInput(s, [&](std::istream& in, const std::string&) {
            if (s.format == textFormat::tsv && buffer.written() > 0) buffer.writeBeforeNext("\n");
            lemmatiseText(in, out, source, options);
        });
    }
    conlluOptions options;
    options.overwrite = s.overwrite;
    options.casing = casing;
    if (tagged) options.tagged = *tagged;
    return eachInput(s, [&](std::istream& in, const std::string& name) {
        out.flush();  // warnings come after the lines before them
        const conlluDiagnostic report = [&](uint64_t line, const std::string& problem) {
            out.flush();
            std::fprintf(stderr, "brantle-lemmatise: %s:%llu: %s (passed through)\n", name.c_str(),
                         static_cast<unsigned long long>(line), problem.c_str());
        };
        const uint64_t cut = lemmatiseConllu(in, out, source, options, report).cutLine;
        if (cut == 0) return;
        out.flush();
        throw error(errorKind::format, lineTooLong(name, cut));
    });
}

// --- end of case policies, running text and CoNLL-U --------------------------

double percent(size_t part, size_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0.0; }

// The word lists of the FILEs, read whole into inputs; false after a message
// when one cannot be read.
bool readEvaluationLists(const lemmatiseSettings& s, std::vector<std::string>& inputs, std::vector<wordListEntry>& entries) {
    inputs.resize(s.files.size());
    std::vector<wordListEntry> part;
    for (size_t k = 0; k < s.files.size(); ++k) {
        std::string error;
        if (!readInput(s.files[k], inputs[k], error)) {
            std::fprintf(stderr, "brantle-lemmatise: %s\n", error.c_str());
            return false;
        }
        readWordListEntries(inputs[k], s.columns, part);
        if (part.empty())
            std::fprintf(stderr, "brantle-lemmatise: no training pairs in %s; check the column option\n",
                         printable(s.files[k] == "-" ? std::string("standard input") : s.files[k]).c_str());
        entries.insert(entries.end(), part.begin(), part.end());
    }
    return true;
}

// What -e reports of a word list, for rules or trees in all.
void reportEvaluation(const lemmaSource& source, const std::vector<wordListEntry>& entries, size_t rules,
                      size_t trees, const std::function<unsigned long long()>& emptyWords, const lemmatiseSettings& s) {
    const evaluationResult r = evaluate(source, entries, s.mistakes);
    const unsigned long long empty = emptyWords();
    for (const evaluationResult::mistake& m : r.mistakes) {
        std::string line = m.form + "\t" + m.expected + "\t";
        for (size_t k = 0; k < m.given.size(); ++k) line += (k ? s.separator : std::string()) + m.given[k];
        put(line + "\n");
    }
    if (s.brief) {
        std::printf("%zu\t%zu\t%.2f\t%zu\t%zu\t%zu\t%zu\t%.2f\t%llu\n", r.pairs, r.right,
                    percent(r.right, r.pairs), r.ambiguousForms, r.coveredForms, rules, r.firstRight,
                    percent(r.firstRight, r.pairs), empty);
    } else {
        std::printf("rules: %zu in %zu tree%s\n", rules, trees, trees == 1 ? "" : "s");
        std::printf("pairs: %zu (%zu full forms)\n", r.pairs, r.forms);
        std::printf("right: %zu (%.2f%%)\n", r.right, percent(r.right, r.pairs));
        std::printf("top-1 right: %zu (%.2f%%)\n", r.firstRight, percent(r.firstRight, r.pairs));
        if (r.ambiguousForms == 0)
            std::printf("forms with several lemmas: 0\n");
        else
            std::printf("forms with several lemmas: %zu, with all lemmas given: %zu (%.2f%%)\n", r.ambiguousForms,
                        r.coveredForms, percent(r.coveredForms, r.ambiguousForms));
        if (r.skipped) std::printf("skipped (full form holds a space): %zu\n", r.skipped);
        std::printf(s.choice.backoff ? "empty lemmas replaced by the full form: %llu\n"
                                     : "words with an empty lemma (not replaced): %llu\n",
                    empty);
    }
}

int runEvaluation(const indexedRules& index, const lemmatiseSettings& s) {
    std::vector<std::string> inputs;
    std::vector<wordListEntry> entries;
    if (!readEvaluationLists(s, inputs, entries)) return 2;
    // Training decides on single bytes when some text of its list is not
    // UTF-8; looking at the whole list first makes the lemmatiser agree.
    textMode mode = index.mode();
    for (size_t k = 0; k < entries.size() && mode == textMode::utf8; ++k) mode = modeOfText(entries[k].form);
    treeWalker walker(index, mode);
    lemmaChooser chooser(walker, s.choice);
    const lemmaSource source = withCasePolicy(sourceOf(chooser), caseSettingsFor(index, s.casing, mode));
    reportEvaluation(source, entries, index.rules().size(), index.rules().roots().size(),
                     [&] { return chooser.emptyLemmaWords(); }, s);
    return 0;
}

// -e --conllu: the lemma accuracy over the word lines of the FILEs.
int runConlluEvaluation(const taggedLemmaSource& source, const std::function<bool()>& lastSeen, const lemmatiseSettings& s) {
    conlluScore score;
    const int status = eachInput(s, [&](std::istream& in, const std::string& name) {
        const conlluDiagnostic report = [&](uint64_t line, const std::string& problem) {
            std::fprintf(stderr, "brantle-lemmatise: %s:%llu: %s (not counted)\n", name.c_str(),
                         static_cast<unsigned long long>(line), problem.c_str());
        };
        scoreConllu(in, source, lastSeen, report, score);
    });
    if (status) return status;
    put(conlluScoreText(score, s.brief));
    return 0;
}

// Lemmatising with a tagged model: the tag of a word from the UPOS column of
// CoNLL-U, or from a second column of a word per line.
int runModel(const taggedModel& model, const lemmatiseSettings& s) {
    if (s.dump) {
        const std::vector<const indexedRules*> trees = model.trees();
        for (size_t t = 0; t < trees.size(); ++t) {
            std::printf("# %s\n", t == 0 ? "general" : ("tree " + model.treeTag(t - 1)).c_str());
            const ruleFile& file = trees[t]->rules();
            for (size_t i = 0; i < file.size(); ++i)
                std::printf("%u\t%s\t%s\n", file[i].depth, file.pattern(i), file.replacement(i));
        }
        return 0;
    }
    modelLemmatiser lemmas(model, s.choice);
    const taggedLemmaSource source = [&](std::string_view word, std::string_view upos, bool start,
                                         std::vector<std::string>& out) {
        const size_t n = lemmas.lemmatise(word, upos, start, s.casing);
        out.clear();
        for (size_t k = 0; k < n; ++k) out.emplace_back(lemmas.lemma(k));
    };
    if (s.evaluateMode && s.conllu) return runConlluEvaluation(source, [&] { return lemmas.lastSeen(); }, s);
    if (s.evaluateMode) {
        std::vector<std::string> inputs;
        std::vector<wordListEntry> entries;
        if (!readEvaluationLists(s, inputs, entries)) return 2;
        const lemmaSource plain = [&](std::string_view word, std::vector<std::string>& out) {
            source(word, {}, true, out);
        };
        reportEvaluation(plain, entries, model.ruleCount(), model.treeCount(),
                         [&] { return lemmas.emptyLemmaWords(); }, s);
        return 0;
    }
    if (s.text || s.conllu) {
        const lemmaSource none = [](std::string_view, std::vector<std::string>& found) { found.clear(); };
        return runRunningText(none, caseSettings{}, model.mode(), &source, s);
    }
    // A word per line, or a word, a tab and its UPOS tag.
    return eachInput(s, [&](std::istream& in, const std::string& name) {
        lemmatiseWordStream(in, name, source, true, s);
    });
}

int runSelection(const lemmatiseSettings& s) {
    std::vector<wordListEntry> entries;
    for (const std::string& name : s.files) {
        std::string bytes;
        std::string error;
        if (!readInput(name, bytes, error)) {
            std::fprintf(stderr, "brantle-lemmatise: %s\n", error.c_str());
            return 2;
        }
        readWordListEntries(bytes, s.columns, entries);
        for (const wordListEntry& e : entries) {
            const unsigned b = formBucket(e.form, s.salt);
            if (b >= s.selectFrom && b < s.selectTo) put(e.line);
        }
    }
    return 0;
}

int finish() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "brantle-lemmatise: cannot write the standard output\n");
        return 2;
    }
    return 0;
}

}  // namespace

int lemmatiseMain(int argc, char** argv) {
    // Input is read through iostreams or its file descriptor, output
    // written through stdio only, so standard input need not be kept in
    // step with stdio.
    std::ios::sync_with_stdio(false);
    lemmatiseSettings s;
    const int status = parseLemmatiseArguments(argc, argv, s);
    if (status >= 0) return status;
    if (s.select) {
        const int result = runSelection(s);
        return result ? result : finish();
    }
    if (s.listModels || !s.lang.empty()) {
        try {
            const modelCatalogue models = findModels(programModelSearch(runningProgram(argv[0])));
            if (s.listModels) {
                put(modelListing(models));
                return finish();
            }
            s.rules = models.find(s.lang).path;
        } catch (const error& e) {
            std::fprintf(stderr, "brantle-lemmatise: %s", e.what());
            return lemmatiserExitStatus(e.kind());
        }
    }

    std::string bytes;
    std::string error;
    if (!readWholeFile(s.rules, bytes, error)) {
        std::fprintf(stderr, "brantle-lemmatise: %s\n", error.c_str());
        return 2;
    }
    if (isTaggedModel(bytes)) {
        taggedModel model;
        if (!model.adopt(std::move(bytes), error)) {
            std::fprintf(stderr, "brantle-lemmatise: %s: not a valid model file: %s\n", s.rules.c_str(),
                         error.c_str());
            return 2;
        }
        const int result = runModel(model, s);
        return result ? result : finish();
    }
    ruleFile file;
    if (!file.adopt(std::move(bytes), error)) {
        std::fprintf(stderr, "brantle-lemmatise: %s: not a valid compact rule file: %s\n", s.rules.c_str(),
                     error.c_str());
        return 2;
    }
    if (s.dump) {
        for (size_t i = 0; i < file.size(); ++i)
            std::printf("%u\t%s\t%s\n", file[i].depth, file.pattern(i), file.replacement(i));
        return finish();
    }

    // The threads of -j also make the rules ready.
    const indexedRules index(std::move(file), s.jobs);
    if (s.evaluateMode && s.conllu) {
        treeWalker walker(index);
        lemmaChooser chooser(walker, s.choice);
        const casedLemmas cased(sourceOf(chooser), caseSettingsFor(index, s.casing, index.mode()));
        const taggedLemmaSource source = [&](std::string_view word, std::string_view, bool start,
                                             std::vector<std::string>& out) { cased(word, start, out); };
        const int result = runConlluEvaluation(source, {}, s);
        return result ? result : finish();
    }
    if (s.evaluateMode) {
        const int result = runEvaluation(index, s);
        return result ? result : finish();
    }
    treeWalker walker(index);
    lemmaChooser lemmas(walker, s.choice);
    if (s.text || s.conllu) {
        const int result =
            runRunningText(sourceOf(lemmas), caseSettingsFor(index, s.casing, index.mode()), index.mode(), nullptr, s);
        return result ? result : finish();
    }
    if (s.casing != casePolicy::keep) {
        const lemmaSource cased =
            withCasePolicy(sourceOf(lemmas), caseSettingsFor(index, s.casing, index.mode()));
        const taggedLemmaSource untagged = [&](std::string_view word, std::string_view, bool,
                                               std::vector<std::string>& out) { cased(word, out); };
        const int result = eachInput(s, [&](std::istream& in, const std::string& name) {
            lemmatiseWordStream(in, name, untagged, false, s);
        });
        return result ? result : finish();
    }
    const lineSettings lines{s.separator, s.unbuffered, s.jobs, s.choice};
    for (const std::string& name : s.files) {
        const int status = lemmatiseFile(index, name, lines);
        if (status) return status;
    }
    return finish();
}

}  // namespace brantle

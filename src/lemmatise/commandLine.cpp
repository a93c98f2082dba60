#include "lemmatise/commandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/printable.h"
#include "brantle/version.h"
#include "lemmatise/evaluation.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/meld.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/treeWalker.h"

namespace brantle {

namespace {

constexpr const char* version = BRANTLE_VERSION;

const char* lemmatiseHelp =
    "Usage: brantle-lemmatise [OPTION]... RULES [FILE]...\n"
    "  or:  brantle-lemmatise --select=LO:HI [OPTION]... [FILE]...\n"
    "Lemmatise the words of each FILE (standard input when there is none or FILE\n"
    "is -) with the compact rule file RULES, as written by brantle or rulemeld.\n"
    "\n"
    "One word per line in (a line feed or CR LF ends it); one line out: the word,\n"
    "a tab and its lemmas, distinct and in the order of the trees in RULES,\n"
    "separated by tabs. Rules that change nothing give the word itself.\n"
    "\n"
    "  -s, --separator=TEXT  put TEXT between the lemmas of a word (default: tab)\n"
    "  -u, --unbuffered      write every answer at once (interactive use)\n"
    "  -r, --rules           print every rule of RULES: depth, pattern, replacement\n"
    "\n"
    "Evaluation:\n"
    "  -e, --evaluate        read the FILEs as one word list of full forms and\n"
    "                        lemmas and report accuracy: a pair is right when its\n"
    "                        lemma is among the lemmas given for its full form\n"
    "  -n, --columns=SPEC    columns of a word list: 1 full form, 2 lemma, other\n"
    "                        characters columns to ignore (default 123)\n"
    "  -m, --mistakes        list the wrong pairs: full form, lemma, lemmas given\n"
    "  -b, --brief           print only one line: pairs, right pairs, accuracy (%),\n"
    "                        forms with several lemmas, of those the forms with all\n"
    "                        lemmas given, number of rules (tab-separated)\n"
    "\n"
    "Splitting word lists:\n"
    "      --select=LO:HI    copy the data lines of the FILEs whose full form falls\n"
    "                        into the buckets LO to HI-1 of 100 (a hash of the\n"
    "                        full form, so all lines of a form go the same way)\n"
    "      --salt=TEXT       hash with TEXT for a split independent of others\n"
    "\n"
    "  -h, --help            show this text and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 for a usage error, 2 when a file cannot be read\n"
    "or written or RULES is not a valid compact rule file.\n";

const char* rulemeldHelp =
    "Usage: rulemeld FIRST SECOND OUTPUT\n"
    "Combine two compact rule files into OUTPUT, whose rules give for every word\n"
    "the lemmas of FIRST followed by those of SECOND (without repeats). OUTPUT may\n"
    "be FIRST or SECOND; it is replaced only once it has been written whole.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 for a usage error, 2 when an input is not a\n"
    "valid compact rule file or a file cannot be read or written.\n";

struct settings {
    std::string rules;
    std::vector<std::string> files;
    std::string separator = "\t";
    std::string columns = "123";
    std::string salt;
    bool unbuffered = false;
    bool dump = false;
    bool evaluateMode = false;
    bool mistakes = false;
    bool brief = false;
    bool select = false;
    unsigned selectFrom = 0;
    unsigned selectTo = 0;
};

int usageError(const char* program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(),
                 program);
    return 1;
}

bool parseRange(const std::string& text, unsigned& from, unsigned& to) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    char* end = nullptr;
    const unsigned long a = std::strtoul(text.c_str(), &end, 10);
    if (end != text.c_str() + colon) return false;
    const unsigned long b = std::strtoul(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || a > b || b > 100) return false;
    from = static_cast<unsigned>(a);
    to = static_cast<unsigned>(b);
    return true;
}

// Parses the command line; returns -1 to go on, otherwise the exit status.
int parseArguments(int argc, char** argv, settings& s) {
    const char* program = "brantle-lemmatise";
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The value of an option: after '=', attached to a short option, or
        // the next argument.
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                hasValue = true;
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            value = arg.substr(2);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        auto flag = [&](bool& target) -> int {
            if (hasValue) return usageError(program, "option '" + name + "' takes no value");
            target = true;
            return -1;
        };
        int status = -1;
        if (name == "-h" || name == "--help") {
            std::fputs(lemmatiseHelp, stdout);
            return 0;
        } else if (name == "-V" || name == "--version") {
            std::printf("brantle-lemmatise %s\n", version);
            return 0;
        } else if (name == "-s" || name == "--separator") {
            if (!takeValue()) return usageError(program, "option '" + name + "' needs a value");
            s.separator = value;
        } else if (name == "-n" || name == "--columns") {
            if (!takeValue()) return usageError(program, "option '" + name + "' needs a value");
            s.columns = value;
        } else if (name == "--select") {
            if (!takeValue() || !parseRange(value, s.selectFrom, s.selectTo))
                return usageError(program, "--select needs LO:HI with 0 <= LO <= HI <= 100");
            s.select = true;
        } else if (name == "--salt") {
            if (!takeValue()) return usageError(program, "option '--salt' needs a value");
            s.salt = value;
        } else if (name == "-u" || name == "--unbuffered") {
            status = flag(s.unbuffered);
        } else if (name == "-r" || name == "--rules") {
            status = flag(s.dump);
        } else if (name == "-e" || name == "--evaluate") {
            status = flag(s.evaluateMode);
        } else if (name == "-m" || name == "--mistakes") {
            status = flag(s.mistakes);
        } else if (name == "-b" || name == "--brief") {
            status = flag(s.brief);
        } else {
            return usageError(program, "unknown option '" + name + "'");
        }
        if (status >= 0) return status;
    }
    if (!s.select) {
        if (positional.empty()) return usageError(program, "no rule file given");
        s.rules = positional.front();
        positional.erase(positional.begin());
    }
    if ((s.mistakes || s.brief) && !s.evaluateMode)
        return usageError(program, "--mistakes and --brief go with --evaluate");
    if (s.select && (s.evaluateMode || s.dump))
        return usageError(program, "--select cannot be combined with --evaluate or --rules");
    s.files = positional;
    if (s.files.empty()) s.files.push_back("-");
    return -1;
}

bool readInput(const std::string& name, std::string& bytes, std::string& error) {
    if (name != "-") return readWholeFile(name, bytes, error);
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
        error = "standard input: read error";
        return false;
    }
    return true;
}

void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Lemmatises the words of one input, one per line.
void lemmatiseStream(std::istream& in, treeWalker& lemmas, const settings& s) {
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t n = lemmas.lemmatise(line);
        out.assign(line);
        out += '\t';
        for (size_t k = 0; k < n; ++k) {
            if (k > 0) out += s.separator;
            out.append(lemmas.lemma(k));
        }
        out += '\n';
        put(out);
        if (s.unbuffered) std::fflush(stdout);
    }
}

double percent(size_t part, size_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0.0; }

int runEvaluation(const indexedRules& index, const settings& s) {
    std::vector<std::string> inputs(s.files.size());
    std::vector<wordListEntry> entries;
    std::vector<wordListEntry> part;
    for (size_t k = 0; k < s.files.size(); ++k) {
        std::string error;
        if (!readInput(s.files[k], inputs[k], error)) {
            std::fprintf(stderr, "brantle-lemmatise: %s\n", error.c_str());
            return 2;
        }
        readWordListEntries(inputs[k], s.columns, part);
        if (part.empty())
            std::fprintf(stderr, "brantle-lemmatise: no training pairs in %s; check the column option\n",
                         printable(s.files[k] == "-" ? std::string("standard input") : s.files[k]).c_str());
        entries.insert(entries.end(), part.begin(), part.end());
    }
    // Training decides on single bytes when some text of its list is not
    // UTF-8; looking at the whole list first makes the lemmatiser agree.
    textMode mode = index.mode();
    for (size_t k = 0; k < entries.size() && mode == textMode::utf8; ++k) mode = modeOfText(entries[k].form);
    treeWalker lemmas(index, mode);
    const ruleFile& rules = index.rules();
    const evaluationResult r = evaluate(lemmas, entries, s.mistakes);
    for (const evaluationResult::mistake& m : r.mistakes) {
        std::string line = m.form + "\t" + m.expected + "\t";
        for (size_t k = 0; k < m.given.size(); ++k) line += (k ? s.separator : std::string()) + m.given[k];
        put(line + "\n");
    }
    if (s.brief) {
        std::printf("%zu\t%zu\t%.2f\t%zu\t%zu\t%zu\n", r.pairs, r.right, percent(r.right, r.pairs),
                    r.ambiguousForms, r.coveredForms, rules.size());
    } else {
        std::printf("rules: %zu in %zu tree%s\n", rules.size(), rules.roots().size(),
                    rules.roots().size() == 1 ? "" : "s");
        std::printf("pairs: %zu (%zu full forms)\n", r.pairs, r.forms);
        std::printf("right: %zu (%.2f%%)\n", r.right, percent(r.right, r.pairs));
        if (r.ambiguousForms == 0)
            std::printf("forms with several lemmas: 0\n");
        else
            std::printf("forms with several lemmas: %zu, with all lemmas given: %zu (%.2f%%)\n", r.ambiguousForms,
                        r.coveredForms, percent(r.coveredForms, r.ambiguousForms));
        if (r.skipped) std::printf("skipped (full form holds a space): %zu\n", r.skipped);
    }
    return 0;
}

int runSelection(const settings& s) {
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
    // Input is read through iostreams only, output written through stdio
    // only, so standard input need not be kept in step with stdio.
    std::ios::sync_with_stdio(false);
    settings s;
    const int status = parseArguments(argc, argv, s);
    if (status >= 0) return status;
    if (s.select) {
        const int result = runSelection(s);
        return result ? result : finish();
    }

    ruleFile file;
    std::string error;
    if (!file.load(s.rules, error)) {
        std::fprintf(stderr, "brantle-lemmatise: %s\n", error.c_str());
        return 2;
    }
    if (s.dump) {
        for (size_t i = 0; i < file.size(); ++i)
            std::printf("%u\t%s\t%s\n", file[i].depth, file.pattern(i), file.replacement(i));
        return finish();
    }

    const indexedRules index(std::move(file));
    if (s.evaluateMode) {
        const int result = runEvaluation(index, s);
        return result ? result : finish();
    }
    treeWalker lemmas(index);
    for (const std::string& name : s.files) {
        if (name == "-") {
            lemmatiseStream(std::cin, lemmas, s);
            continue;
        }
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "brantle-lemmatise: %s: cannot open: %s\n", name.c_str(), std::strerror(errno));
            return 2;
        }
        lemmatiseStream(in, lemmas, s);
        if (in.bad()) {
            std::fprintf(stderr, "brantle-lemmatise: %s: read error\n", name.c_str());
            return 2;
        }
    }
    return finish();
}

int rulemeldMain(int argc, char** argv) {
    const char* program = "rulemeld";
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
            std::fputs(rulemeldHelp, stdout);
            return 0;
        } else if (!optionsEnded && (arg == "-V" || arg == "--version")) {
            std::printf("rulemeld %s\n", version);
            return 0;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return usageError(program, "unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 3) return usageError(program, "expected three file names: FIRST SECOND OUTPUT");
    std::string error;
    if (!meldRuleFiles(files[0], files[1], files[2], error)) {
        std::fputs(error.c_str(), stderr);
        return 2;
    }
    return 0;
}

}  // namespace brantle

#include "lemmatise/commandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/boundedLine.h"
#include "base/exitStatus.h"
#include "base/failure.h"
#include "base/printable.h"
#include "brantle/error.h"
#include "brantle/version.h"
#include "brantle/error.h"
#include "lemmatise/bundledModels.h"
#include "lemmatise/conlluEvaluation.h"
#include "lemmatise/evaluation.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/lemmaChoice.h"
#include "lemmatise/lemmaSources.h"
#include "lemmatise/meld.h"
#include "lemmatise/modelLemmatiser.h"
#include "lemmatise/parallelLemmatise.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/stdoutStream.h"
#include "lemmatise/taggedModel.h"
#include "lemmatise/treeWalker.h"
#include "text/casePolicy.h"
#include "text/conllu.h"
#include "text/textOutput.h"

namespace brantle {

namespace {

// Both programs print this through %s, so the macro has to give a character string.
constexpr const char* version = BRANTLE_VERSION;

const char* lemmatiseHelp =
    "Usage: brantle-lemmatise [OPTION]... RULES [FILE]...\n"
    "  or:  brantle-lemmatise --lang=CODE [OPTION]... [FILE]...\n"
    "  or:  brantle-lemmatise --list-models\n"
    "  or:  brantle-lemmatise --select=LO:HI [OPTION]... [FILE]...\n"
    "Lemmatise the words of each FILE (standard input when there is none or FILE\n"
    "is -) with the compact rule file RULES, as written by brantle or rulemeld, or\n"
    "with a tagged model written by brantle-train --conllu.\n"
    "\n"
    "One word per line in (a line feed or CR LF ends it); one line out: the word,\n"
    "a tab and its lemmas, distinct and in the order of the trees in RULES,\n"
    "separated by tabs. Rules that change nothing give the word itself. With a\n"
    "tagged model a word may be followed by a tab and its UPOS tag.\n"
    "\n"
    "  -s, --separator=TEXT  put TEXT between the lemmas of a word (default: tab)\n"
    "  -u, --unbuffered      write every answer at once (interactive use)\n"
    "  -j, --jobs=N          lemmatise on N threads (default 1; not with -u); the\n"
    "                        output is the same\n"
    "  -r, --rules           print every rule of RULES: depth, pattern, replacement\n"
    "\n"
    "Models that come with brantle:\n"
    "      --lang=CODE       lemmatise with the model of the language CODE in place\n"
    "                        of RULES (and tokenise running text by its rules)\n"
    "      --list-models     list the models: code, source and accuracy, one line\n"
    "                        each; they are looked for in $BRANTLE_MODELS, else in\n"
    "                        share/brantle/models beside the program's folder\n"
    "\n"
    "Choosing lemmas:\n"
    "      --first           give only the first lemma\n"
    "      --prefer-specific give one lemma: that of the first tree that has a rule\n"
    "                        of its own for the word, not just its root's identity\n"
    "                        rule (an exception list melded before a general model)\n"
    "      --no-backoff      leave empty lemmas empty; by default a lemma that comes\n"
    "                        out empty is replaced by the word itself\n"
    "      --case=POLICY     keep (the word as it is), lower (lower-cased) or auto\n"
    "                        (capitals at a sentence start or in a word in capitals\n"
    "                        are read as small letters unless the rules show that\n"
    "                        capitals belong to the words); default auto for --text\n"
    "                        and --conllu, keep otherwise\n"
    "\n"
    "Running text and CoNLL-U:\n"
    "      --text            read running text (UTF-8, or single bytes for a rule\n"
    "                        file trained on them) and write one token per line: the\n"
    "                        token, a tab and its lemmas separated by tabs (other\n"
    "                        characters are their own lemma), an empty line between\n"
    "                        sentences\n"
    "      --format=FORMAT   with --text: tsv (as above, the default), vertical (each\n"
    "                        sentence between <s> and </s>, lemmas joined by |) or\n"
    "                        inline (the text as it is, each word followed by / and\n"
    "                        its lemmas joined by |)\n"
    "      --language=CODE   with --text: cut the text into tokens by the rules of\n"
    "                        the language CODE, as its treebanks do (da, de, en,\n"
    "                        fr, nl, sv; other codes get the generic rules, the\n"
    "                        default)\n"
    "      --conllu          read CoNLL-U and write it back byte for byte with the\n"
    "                        first lemma of the FORM (with a tagged model: of the\n"
    "                        FORM and its UPOS) in every LEMMA that is _;\n"
    "                        malformed lines are reported (file and line) on standard\n"
    "                        error and passed through unchanged\n"
    "      --overwrite       with --conllu: replace every LEMMA\n"
    "\n"
    "Evaluation:\n"
    "  -e, --evaluate        read the FILEs as one word list of full forms and\n"
    "                        lemmas and report accuracy: a pair is right when its\n"
    "                        lemma is among the lemmas given for its full form\n"
    "                        (any-of), and right at top-1 when it is the first\n"
    "                        lemma given; with --conllu: the lemma accuracy over\n"
    "                        the word lines of CoNLL-U FILEs, with the baseline\n"
    "                        lemma = form, seen and unseen words, and by UPOS\n"
    "  -n, --columns=COLS    columns of a word list: 1 full form, 2 lemma, other\n"
    "                        characters columns to ignore (default 123)\n"
    "  -m, --mistakes        list the pairs that are wrong at top-1: full form,\n"
    "                        lemma, lemmas given\n"
    "  -b, --brief           print only one line: pairs, right pairs, accuracy (%),\n"
    "                        forms with several lemmas, of those the forms with all\n"
    "                        lemmas given, number of rules, pairs right at top-1,\n"
    "                        top-1 accuracy (%), words with an empty lemma\n"
    "                        (tab-separated)\n"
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
    "Exit status: 0 on success (also when --conllu passed malformed lines through),\n"
    "1 for a usage error, 2 when a file cannot be read or written or RULES is not a\n"
    "valid compact rule file.\n";

// The exit statuses promised here come from rulemeldMain: usageError supplies 1 and a failed
// meldRuleFiles gives 2.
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
    unsigned jobs = 1;
    bool dump = false;
    bool evaluateMode = false;
    bool mistakes = false;
    bool brief = false;
    bool select = false;
    unsigned selectFrom = 0;
    unsigned selectTo = 0;
    // Choosing lemmas, case, running text and CoNLL-U.
    lemmaOptions choice;
    bool noBackoff = false;
    casePolicy casing = casePolicy::keep;
    bool caseGiven = false;
    bool text = false;
    bool conllu = false;
    bool overwrite = false;
    textFormat format = textFormat::tsv;
    bool formatGiven = false;
    std::string language;
    bool languageGiven = false;
    bool separatorGiven = false;
    // The models that come with brantle.
    std::string lang;
    bool listModels = false;
};

// The result is always 1, so a caller can report the problem and leave in one return statement.
// Being 0 or more, it also ends parsing under the convention that -1 means go on.
int usageError(const char* program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(),
                 program);
    return 1;
}

// Reads LO:HI and leaves from and to untouched unless the whole text is accepted. "20:80" gives 20
// and 80, while ":80", "20:" and "20" already fail on the colon test.
bool parseRange(const std::string& text, unsigned& from, unsigned& to) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    char* end = nullptr;
    const unsigned long a = std::strtoul(text.c_str(), &end, 10);
    // The first number has to end exactly at the colon, which rejects "2x:80".
    if (end != text.c_str() + colon) return false;
    const unsigned long b = std::strtoul(text.c_str() + colon + 1, &end, 10);
    // Together with a <= b, the limit on b bounds both numbers, so a needs no limit of its own.
    // Numbers too large for strtoul come back as its maximum and fail here, and "-1:50" fails
    // because -1 wraps round to a value far above 50. The test comes before the casts, which could
    // cut off high bits.
    if (*end != '\0' || a > b || b > 100) return false;
    from = static_cast<unsigned>(a);
    to = static_cast<unsigned>(b);
    return true;
}

// A language code as ISO 639 writes them: two or three small letters.
bool isLanguageCode(const std::string& code) {
    if (code.size() < 2 || code.size() > 3) return false;
    for (char c : code)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// The options of lemma choice, case, running text and CoNLL-U: what goes
// with what, and the case policy by mode. Returns -1 to go on, otherwise the
// exit status.
int checkTextOptions(const char* program, settings& s) {
    if (s.text && s.conllu) return usageError(program, "--text and --conllu exclude each other");
    const bool choosing = s.choice.first || s.choice.preferSpecific || s.noBackoff || s.caseGiven;
    if ((s.text || s.conllu || choosing) && (s.dump || s.select))
        return usageError(program, "--rules and --select take no options of lemmatising");
    if (s.text && s.evaluateMode) return usageError(program, "--text cannot be combined with --evaluate");
    if (s.conllu && s.evaluateMode && s.overwrite) return usageError(program, "--overwrite does not go with --evaluate");
    if (s.formatGiven && !s.text) return usageError(program, "--format goes with --text");
    if (s.languageGiven && !s.text) return usageError(program, "--language goes with --text");
    // A bundled model's language also chooses the tokenisation rules.
    if (!s.languageGiven && !s.lang.empty()) s.language = s.lang;
    if (s.overwrite && !s.conllu) return usageError(program, "--overwrite goes with --conllu");
    if (s.separatorGiven && (s.text || s.conllu))
        return usageError(program, "--separator does not go with --text or --conllu");
    s.choice.backoff = !s.noBackoff;
    if (!s.caseGiven && (s.text || s.conllu)) s.casing = casePolicy::automatic;
    return -1;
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
            s.separatorGiven = true;
        } else if (name == "-n" || name == "--columns") {
            if (!takeValue()) return usageError(program, "option '" + name + "' needs a value");
            s.columns = value;
        } else if (name == "--select") {
            if (!takeValue() || !parseRange(value, s.selectFrom, s.selectTo))
                return usageError(program, "--select needs LO:HI with 0 <= LO <= HI <= 100");
            s.select = true;
        } else if (name == "-j" || name == "--jobs") {
            char* end = nullptr;
            const unsigned long n = takeValue() ? std::strtoul(value.c_str(), &end, 10) : 0;
            if (n < 1 || n > 1024 || *end != '\0' || value[0] == '-' || value[0] == '+')
                return usageError(program, "option '" + name + "' needs a number from 1 to 1024");
            s.jobs = static_cast<unsigned>(n);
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
        } else if (name == "--first") {
            status = flag(s.choice.first);
        } else if (name == "--prefer-specific") {
            status = flag(s.choice.preferSpecific);
        } else if (name == "--no-backoff") {
            status = flag(s.noBackoff);
        } else if (name == "--case") {
            if (!takeValue() || !parseCasePolicy(value, s.casing))
                return usageError(program, "--case needs keep, lower or auto");
            s.caseGiven = true;
        } else if (name == "--text") {
            status = flag(s.text);
        } else if (name == "--conllu") {
            status = flag(s.conllu);
        } else if (name == "--overwrite") {
            status = flag(s.overwrite);
        } else if (name == "--lang") {
            if (!takeValue() || value.empty()) return usageError(program, "--lang needs a language code");
            s.lang = value;
        } else if (name == "--list-models") {
            status = flag(s.listModels);
        } else if (name == "--format") {
            if (!takeValue() || !parseTextFormat(value, s.format))
                return usageError(program, "--format needs tsv, vertical or inline");
            s.formatGiven = true;
        } else if (name == "--language") {
            if (!takeValue() || !isLanguageCode(value))
                return usageError(program, "--language needs a language code of two or three small letters");
            s.language = value;
            s.languageGiven = true;
        } else {
            return usageError(program, "unknown option '" + name + "'");
        }
        if (status >= 0) return status;
    }
    if (s.listModels) {
        if (argc != 2) return usageError(program, "--list-models takes no other arguments");
        return -1;
    }
    if (!s.lang.empty() && s.select) return usageError(program, "--lang cannot be combined with --select");
    if (!s.select && s.lang.empty()) {
        if (positional.empty()) return usageError(program, "no rule file given");
        s.rules = positional.front();
        positional.erase(positional.begin());
    }
    if ((s.mistakes || s.brief) && !s.evaluateMode)
        return usageError(program, "--mistakes and --brief go with --evaluate");
    if (s.select && (s.evaluateMode || s.dump))
        return usageError(program, "--select cannot be combined with --evaluate or --rules");
    if (const int status = checkTextOptions(program, s); status >= 0) return status;
    s.files = positional;
    if (s.files.empty()) s.files.push_back("-");
    return -1;
}

// Fetches one input whole, for the modes that cut word lists into entries. When it fails, the
// callers print error after the program name only, so the text has to name the input itself.
bool readInput(const std::string& name, std::string& bytes, std::string& error) {
    if (name != "-") return readWholeFile(name, bytes, error);
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
        error = "standard input: read error";
        return false;
    }
    return true;
}

// Takes the length from the view, so text without a terminating zero, or with zero bytes inside,
// is written whole. A failed write is not reported here; it stays in the error flag of the stream,
// which finish tests.
void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Lemmatises the words of one input, one per line; returns the exit status.
int lemmatiseFile(const indexedRules& index, const std::string& name, const lineSettings& lines) {
    const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY);
    // Only open can give a negative value here, so errno still holds its reason when the message
    // is built.
    if (fd < 0) {
        std::fprintf(stderr, "brantle-lemmatise: %s: cannot open: %s\n", name.c_str(), std::strerror(errno));
        return 2;
    }
    const bool read = lemmatiseWordLines(index, fd, stdout, lines);
    // Returning here also keeps the close below away from standard input, which this function did
    // not open.
    if (fd == STDIN_FILENO) return 0;  // standard input has always ended quietly
    ::close(fd);
    if (!read) {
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
                         const settings& s) {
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
int eachInput(const settings& s, const std::function<void(std::istream&, const std::string&)>& read) {
    // Inputs are read in the order given and the first failure ends the run, so later files are
    // not opened.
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
        // Only bad counts as a read error. Reading to the end sets eofbit and often failbit too,
        // so testing the stream itself would report files that were read completely.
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
                   const taggedLemmaSource* tagged, const settings& s) {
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
bool readEvaluationLists(const settings& s, std::vector<std::string>& inputs, std::vector<wordListEntry>& entries) {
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
                      size_t trees, const std::function<unsigned long long()>& emptyWords, const settings& s) {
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

int runEvaluation(const indexedRules& index, const settings& s) {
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
int runConlluEvaluation(const taggedLemmaSource& source, const std::function<bool()>& lastSeen, const settings& s) {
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
int runModel(const taggedModel& model, const settings& s) {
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

// Works file by file and needs no rules. The column setting still matters, because it decides
// which field is the full form that gets hashed.
int runSelection(const settings& s) {
    std::vector<wordListEntry> entries;
    for (const std::string& name : s.files) {
        std::string bytes;
        std::string error;
        if (!readInput(name, bytes, error)) {
            std::fprintf(stderr, "brantle-lemmatise: %s\n", error.c_str());
            return 2;
        }
        // Clears entries before filling it, so no view into the bytes of the previous file, which
        // are gone by now, is left to be read.
        readWordListEntries(bytes, s.columns, entries);
        for (const wordListEntry& e : entries) {
            const unsigned b = formBucket(e.form, s.salt);
            // The upper end is excluded: runs with 0:90 and 90:100 and the same salt share no form
            // and together copy every entry. The line brings its own line feed.
            if (b >= s.selectFrom && b < s.selectTo) put(e.line);
        }
    }
    return 0;
}

// Output is buffered, so a full disk may show only at the flush; ferror adds failures of earlier
// writes, whose results were not looked at. Modes call this only after succeeding, so an earlier
// error keeps its own status.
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
    settings s;
    const int status = parseArguments(argc, argv, s);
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

int rulemeldMain(int argc, char** argv) {
    const char* program = "rulemeld";
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only the first "--" ends the options; a second one is taken as a file name.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
            std::fputs(rulemeldHelp, stdout);
            return 0;
        } else if (!optionsEnded && (arg == "-V" || arg == "--version")) {
            std::printf("rulemeld %s\n", version);
            return 0;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not come here, since the test asks for more than one character; it
            // counts as a file name.
            return usageError(program, "unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 3) return usageError(program, "expected three file names: FIRST SECOND OUTPUT");
    std::string error;
    // The error text is printed exactly as it comes, with no program name or line feed added, so
    // it has to be a complete message.
    if (!meldRuleFiles(files[0], files[1], files[2], error)) {
        std::fputs(error.c_str(), stderr);
        return 2;
    }
    return 0;
}

}  // namespace brantle

#include "run/trainArguments.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "run/optionParser.h"
#include "tree/competition/competition.h"

namespace brantle {

namespace {

enum class optionId {
    function, cutoff, suffixOnly, language, columns, outputDir, name, reports, threads, weights, verbose, quiet,
    conllu, noUpos, lexicon, minTagPairs, help, version
};

constexpr optionValue noValue = optionValue::none;
constexpr optionValue takesValue = optionValue::required;

constexpr optionSpec optionTable[] = {
    {int(optionId::function), "function", 'f', takesValue},
    {int(optionId::cutoff), "cutoff", 'c', takesValue},
    {int(optionId::suffixOnly), "suffix-only", 's', noValue},
    {int(optionId::language), "language", 'l', takesValue},
    {int(optionId::columns), "columns", 'n', takesValue},
    {int(optionId::outputDir), "output-dir", 'o', takesValue},
    {int(optionId::name), "name", 0, takesValue},
    {int(optionId::reports), "reports", 'r', noValue},
    {int(optionId::threads), "threads", 'j', takesValue},
    {int(optionId::weights), "weights", 'w', takesValue},
    {int(optionId::verbose), "verbose", 'v', noValue},
    {int(optionId::quiet), "quiet", 'q', noValue},
    {int(optionId::conllu), "conllu", 0, noValue},
    {int(optionId::noUpos), "no-upos", 0, noValue},
    {int(optionId::lexicon), "lexicon", 0, takesValue},
    {int(optionId::minTagPairs), "min-tag-pairs", 0, takesValue},
    {int(optionId::help), "help", 'h', noValue},
    {int(optionId::version), "version", 'V', noValue},
};

// Long names cut short, bundled short flags, values after '=' or attached.
constexpr optionSyntax gnuSyntax{.abbreviations = true, .bundling = true, .attachedValues = true};

// A whole decimal number from low to high, nothing else.
bool readNumber(const std::string& text, int low, int high, int& value) {
    // Four digits at most keep n at or below 9999, so the sum below cannot overflow. Leading zeros
    // count as digits: "0007" is read as 7, but "00007" is refused.
    if (text.empty() || text.size() > 4) return false;
    int n = 0;
    for (char c : text) {
        // Signs, blanks and decimal points fail here too, so "+3" and " 3" are refused.
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < low || n > high) return false;
    // Written only on success, so a refused text leaves the caller's earlier or default value in
    // place.
    value = n;
    return true;
}

const char* longName(optionId id) {
    for (const optionSpec& spec : optionTable)
        if (spec.id == int(id)) return spec.name;
    return "";
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The names --function takes, as --help lists them: not the parameter
// search, not the obsolete alias.
std::vector<std::string> functionNames() {
    std::vector<std::string> names;
    for (const competitionEntry& e : competitionFunctions)
        if (!e.searchParameters && std::strcmp(e.name, "parmsoff") != 0) names.push_back(e.name);
    return names;
}

const competitionEntry* findFunction(const std::string& name) {
    // Either the index text or the name of an entry selects it, and the first entry that fits
    // wins. The comparison is exact, with no abbreviations as for options.
    for (const competitionEntry& e : competitionFunctions)
        if (name == e.index || name == e.name) return &e;
    return nullptr;
}

// Stores one option's value; false with a message when the value is bad.
bool apply(optionId id, const std::string& value, parsedArguments& parsed) {
    trainArguments& a = parsed.arguments;
    const std::string option = std::string("--") + longName(id);
    switch (id) {
    case optionId::function:
        a.function = value;
        a.functionGiven = true;
        return true;
    case optionId::cutoff:
        if (readNumber(value, 0, 9, a.cutoff)) return true;
        parsed.message = option + ": " + quoted(value) + " is not a number from 0 to 9";
        return false;
    case optionId::suffixOnly: a.suffixOnly = true; return true;
    case optionId::language:
        if (!value.empty() && usableLanguageCode(value)) {
            a.language = value;
            return true;
        }
        parsed.message = option + (value.empty() ? ": the language code is empty"
                                                 : ": " + quoted(value) + " must not contain '/' or be '.' or '..'");
        return false;
    case optionId::columns:
        if (value.find('1') != std::string::npos && value.find('2') != std::string::npos) {
            a.columns = value;
            return true;
        }
        parsed.message = option + ": " + quoted(value) + " must mark the full form (1) and the lemma (2)";
        return false;
    case optionId::outputDir:
        if (!value.empty()) {
            a.outputDir = value;
            return true;
        }
        parsed.message = option + ": the folder name is empty";
        return false;
    case optionId::name:
        if (!value.empty() && value.find('/') == std::string::npos) {
            a.name = value;
            return true;
        }
        parsed.message = option + ": " + quoted(value) + " is not a file name (empty, or holds '/')";
        return false;
    case optionId::reports: a.reports = true; return true;
    case optionId::threads:
        if (readNumber(value, 0, 1024, a.threads)) return true;
        parsed.message = option + ": " + quoted(value) + " is not a number from 0 to 1024";
        return false;
    case optionId::weights:
        if (!value.empty()) {
            a.weightsFile = value;
            return true;
        }
        parsed.message = option + ": the file name is empty";
        return false;
    case optionId::verbose: a.verbose = true; return true;
    case optionId::quiet: a.quiet = true; return true;
    case optionId::conllu: a.conllu = true; return true;
    case optionId::noUpos: a.noUpos = true; return true;
    case optionId::lexicon:
        if (!value.empty()) {
            a.lexicon = value;
            return true;
        }
        parsed.message = option + ": the file name is empty";
        return false;
    case optionId::minTagPairs:
        if (readNumber(value, 0, 9999, a.minTagPairs)) return true;
        parsed.message = option + ": " + quoted(value) + " is not a number from 0 to 9999";
        return false;
    case optionId::help: parsed.what = parsedArguments::help; return true;
    case optionId::version: parsed.what = parsedArguments::version; return true;
    }
    return true;
}

// Checks what the options say together.
bool checkTogether(parsedArguments& parsed) {
    trainArguments& a = parsed.arguments;
    if (a.verbose && a.quiet) {
        parsed.message = "--verbose and --quiet exclude each other";
        return false;
    }
    if (!a.weightsFile.empty()) {
        if (!a.functionGiven) return true;
        parsed.message = "--weights and --function exclude each other";
        return false;
    }
    const competitionEntry* chosen = findFunction(a.function);
    if (!chosen) {
        parsed.message = "unknown competition function " + quoted(a.function) + " (see --help for the names)";
        return false;
    }
    if (chosen->searchParameters) {
        parsed.message = "--function " + a.function +
                         " is the parameter search, which trains no rule files (brantle -p runs it)";
        return false;
    }
    if (chosen->weighted == comp_parms0_off) {
        runSettings settled;
        settleLanguage(settled, a.language, a.suffixOnly);
        if (findBests(settled.language(), settled.suffixOnly) < 0) {
            std::string known;
            for (const bestsEntry& b : bests)
                if (b.suffixOnly == settled.suffixOnly) known += std::string(known.empty() ? "" : ", ") + b.langbase;
            parsed.message = "--function " + a.function + " needs a --language with built-in " +
                             (settled.suffixOnly ? "suffix-only " : "") + "weights: " + known;
            return false;
        }
    }
    return true;
}

}  // namespace

parsedArguments parseTrainArguments(int argc, const char* const* argv) {
    parsedArguments parsed;
    auto fail = [&parsed](const std::string& message) {
        parsed.what = parsedArguments::usageError;
        parsed.message = message;
        return parsed;
    };
    const parsedCommandLine line = parseCommandLine(argc, argv, optionTable, gnuSyntax);
    for (const optionUse& use : line.options) {
        if (!apply(optionId(use.id), use.value, parsed)) return fail(parsed.message);
        if (parsed.what != parsedArguments::run) return parsed;
    }
    if (!line.error.empty()) return fail(line.error);
    const std::vector<std::string>& positional = line.operands;
    if (parsed.arguments.conllu) {
        if (positional.empty()) return fail("no CoNLL-U file given");
        parsed.arguments.conlluFiles = positional;
        if (!checkTogether(parsed)) return fail(parsed.message);
        return parsed;
    }
    if (parsed.arguments.noUpos || !parsed.arguments.lexicon.empty())
        return fail("--no-upos and --lexicon go with --conllu");
    if (positional.empty()) return fail("no word list given");
    if (positional.size() > 1) return fail("one word list only; also given: " + quoted(positional[1]));
    parsed.arguments.wordList = positional[0];
    if (!checkTogether(parsed)) return fail(parsed.message);
    return parsed;
}

// Words filled into lines of the option descriptions' column.
std::string wrappedDescription(const std::string& words) {
    const std::string indent(24, ' ');
    std::string text;
    std::string line = indent;
    for (size_t at = 0; at < words.size();) {
        size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(at, end - at);
        // A line holds at most 79 characters, the joining blank included: at 70 a word of 8 still
        // fits, one of 9 starts a new line. The first test keeps a word too long for any line from
        // leaving a blank line before it.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > 79) {
            text += line + "\n";
            line = indent;
        }
        // The first word follows the indent directly; later ones get a blank before them.
        line += (line.size() > indent.size() ? " " : "") + word;
        // Steps over the blank. After the last word this lies past the end of words, which stops
        // the loop.
        at = end + 1;
    }
    // The last line is still unwritten when the loop ends. Empty input gives one line of indent.
    return text + line + "\n";
}

std::string trainHelpText() {
    std::string functions;
    for (const std::string& name : functionNames()) functions += (functions.empty() ? "" : ", ") + name;
    const std::string names =
        wrappedDescription("(default sugar), one of: " + functions + " (with the built-in weights of "
                           "--language)");

    return "Usage: brantle-train [OPTION]... WORDLIST\n"
           "  or:  brantle-train --conllu [OPTION]... FILE...\n"
           "Train lemmatisation rules on WORDLIST, a list of full forms and their lemmas\n"
           "in tab-separated columns, and write one compact rule file for each cutoff\n"
           "from 0 to N: DIR/rules0 ... DIR/rulesN. Full forms with several lemmas are\n"
           "trained in a second pass, whose rules are combined into the same files.\n"
           "\n"
           "Training:\n"
           "  -f, --function=NAME   the competition function that ranks candidate rules\n" +
           names +
           "  -c, --cutoff=N        write rule files for the cutoffs 0 to N, 0 to 9\n"
           "                        (default 2); a higher cutoff drops more of the rules\n"
           "                        that few pairs support\n"
           "  -s, --suffix-only     make rules that look only at the ends of words\n"
           "  -l, --language=CODE   language code (da, en, nl, ru, ...): chooses the\n"
           "                        weights of parms0 and tags the side files\n"
           "  -n, --columns=COLS    the columns of WORDLIST: 1 full form, 2 lemma, any\n"
           "                        other character a column to ignore (default 123)\n"
           "  -w, --weights=FILE    rank with the weights of a best-weights file of the\n"
           "                        parameter search (its last block) instead of\n"
           "                        --function\n"
           "  -j, --threads=N       threads to use (default 0: all hardware threads)\n"
           "\n"
           "Training from CoNLL-U:\n"
           "      --conllu          train a tagged model from the word lines of the\n"
           "                        CoNLL-U FILEs (LEMMA not _): a tree for each UPOS\n"
           "                        tag, a general tree, and how often each form had\n"
           "                        each lemma with each tag; DIR/rulesN is then such a\n"
           "                        model, which brantle-lemmatise loads like a rule file\n"
           "      --no-upos         leave the UPOS tags out: the general tree and the\n"
           "                        forms' lemmas only\n"
           "      --lexicon=FILE    a word list (columns as --columns) whose lemmas are\n"
           "                        given for forms the CoNLL-U never showed\n"
           "      --min-tag-pairs=N the fewest distinct pairs that give a tag a tree of\n"
           "                        its own (default 10); the words of other tags go\n"
           "                        through the general tree\n"
           "\n"
           "Output:\n"
           "  -o, --output-dir=DIR  the folder for the rule files (default: the current\n"
           "                        folder), made when missing; each is written to a\n"
           "                        temporary file beside it and renamed into place\n"
           "      --name=NAME       call the rule files NAME0 ... NAMEN (default rules)\n"
           "  -r, --reports         also keep the trainer's side files in DIR (reports,\n"
           "                        pair files, statistics) and all its warnings and\n"
           "                        notes in DIR/warnings.txt\n"
           "  -v, --verbose         print the trainer's verbose lines on standard output\n"
           "                        and its warnings on standard error\n"
           "  -q, --quiet           print no progress and no summary, only errors\n"
           "\n"
           "  -h, --help            show this text and exit\n"
           "  -V, --version         show the version and exit\n"
           "\n"
           "While a pass runs and standard error is a terminal, a progress line there\n"
           "shows the pass, the tree nodes made, the pairs placed and the seconds\n"
           "elapsed. At the end a summary on standard error gives the number of rules of\n"
           "each rule file, its accuracy on the training pairs (top-1: the first lemma\n"
           "the file gives for the full form is the pair's lemma; any: the pair's lemma\n"
           "is among those it gives), the time taken and the number of the trainer's\n"
           "warnings (pairs or files it could not use), and apart from them the number\n"
           "of its notes on the rule search (a node's candidates used up, its counts\n"
           "bounded), which are harmless and never printed.\n"
           "\n"
           "Exit status: 0 on success; 1 for a usage error (an unknown option or\n"
           "function, a bad value); 2 when the word list or the weights file cannot be\n"
           "read, training fails or a file cannot be written.\n";
}

}  // namespace brantle

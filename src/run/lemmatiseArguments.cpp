#include "run/lemmatiseArguments.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "brantle/version.h"
#include "run/optionParser.h"

namespace brantle {

namespace {

constexpr const char* program = "brantle-lemmatise";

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

// LO:HI of --select, 0 <= LO <= HI <= 100.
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
int checkTextOptions(lemmatiseSettings& s) {
    if (s.text && s.conllu) return reportUsageError(program, "--text and --conllu exclude each other");
    const bool choosing = s.choice.first || s.choice.preferSpecific || s.noBackoff || s.caseGiven;
    if ((s.text || s.conllu || choosing) && (s.dump || s.select))
        return reportUsageError(program, "--rules and --select take no options of lemmatising");
    if (s.text && s.evaluateMode) return reportUsageError(program, "--text cannot be combined with --evaluate");
    if (s.conllu && s.evaluateMode && s.overwrite)
        return reportUsageError(program, "--overwrite does not go with --evaluate");
    if (s.formatGiven && !s.text) return reportUsageError(program, "--format goes with --text");
    if (s.languageGiven && !s.text) return reportUsageError(program, "--language goes with --text");
    // A bundled model's language also chooses the tokenisation rules.
    if (!s.languageGiven && !s.lang.empty()) s.language = s.lang;
    if (s.overwrite && !s.conllu) return reportUsageError(program, "--overwrite goes with --conllu");
    if (s.separatorGiven && (s.text || s.conllu))
        return reportUsageError(program, "--separator does not go with --text or --conllu");
    s.choice.backoff = !s.noBackoff;
    if (!s.caseGiven && (s.text || s.conllu)) s.casing = casePolicy::automatic;
    return -1;
}

enum class optionId {
    help, version, separator, columns, select, jobs, salt, unbuffered, rules, evaluate, mistakes, brief, first,
    preferSpecific, noBackoff, casing, text, conllu, overwrite, lang, listModels, format, language
};

constexpr optionSpec flag(optionId id, const char* name, char letter = 0) { return {int(id), name, letter}; }
constexpr optionSpec valued(optionId id, const char* name, char letter = 0) {
    return {int(id), name, letter, optionValue::required};
}
// A value of its own kind: a missing one is worded as a bad one.
constexpr optionSpec checked(optionId id, const char* name, char letter = 0) {
    return {int(id), name, letter, optionValue::required, true};
}

// --help and --version ignore a value attached to them.
constexpr optionSpec optionTable[] = {
    {int(optionId::help), "help", 'h', optionValue::optional},
    {int(optionId::version), "version", 'V', optionValue::optional},
    valued(optionId::separator, "separator", 's'),
    valued(optionId::columns, "columns", 'n'),
    checked(optionId::select, "select"),
    checked(optionId::jobs, "jobs", 'j'),
    valued(optionId::salt, "salt"),
    flag(optionId::unbuffered, "unbuffered", 'u'),
    flag(optionId::rules, "rules", 'r'),
    flag(optionId::evaluate, "evaluate", 'e'),
    flag(optionId::mistakes, "mistakes", 'm'),
    flag(optionId::brief, "brief", 'b'),
    flag(optionId::first, "first"),
    flag(optionId::preferSpecific, "prefer-specific"),
    flag(optionId::noBackoff, "no-backoff"),
    checked(optionId::casing, "case"),
    flag(optionId::text, "text"),
    flag(optionId::conllu, "conllu"),
    flag(optionId::overwrite, "overwrite"),
    checked(optionId::lang, "lang"),
    flag(optionId::listModels, "list-models"),
    checked(optionId::format, "format"),
    checked(optionId::language, "language"),
};

// Names in full, one short option to an argument, values after '=' or
// attached to the letter.
constexpr optionSyntax lemmatiseSyntax{.attachedValues = true};

// Stores one option; returns -1 to go on, otherwise the exit status.
int apply(const optionUse& use, lemmatiseSettings& s) {
    const std::string& value = use.value;
    switch (optionId(use.id)) {
    case optionId::help:
        std::fputs(lemmatiseHelp, stdout);
        return 0;
    case optionId::version:
        std::printf("brantle-lemmatise %s\n", BRANTLE_VERSION);
        return 0;
    case optionId::separator:
        s.separator = value;
        s.separatorGiven = true;
        break;
    case optionId::columns: s.columns = value; break;
    case optionId::select:
        if (!use.hasValue || !parseRange(value, s.selectFrom, s.selectTo))
            return reportUsageError(program, "--select needs LO:HI with 0 <= LO <= HI <= 100");
        s.select = true;
        break;
    case optionId::jobs: {
        char* end = nullptr;
        const unsigned long n = use.hasValue ? std::strtoul(value.c_str(), &end, 10) : 0;
        if (n < 1 || n > 1024 || *end != '\0' || value[0] == '-' || value[0] == '+')
            return reportUsageError(program, "option '" + use.spelling + "' needs a number from 1 to 1024");
        s.jobs = static_cast<unsigned>(n);
        break;
    }
    case optionId::salt: s.salt = value; break;
    case optionId::unbuffered: s.unbuffered = true; break;
    case optionId::rules: s.dump = true; break;
    case optionId::evaluate: s.evaluateMode = true; break;
    case optionId::mistakes: s.mistakes = true; break;
    case optionId::brief: s.brief = true; break;
    case optionId::first: s.choice.first = true; break;
    case optionId::preferSpecific: s.choice.preferSpecific = true; break;
    case optionId::noBackoff: s.noBackoff = true; break;
    case optionId::casing:
        if (!use.hasValue || !parseCasePolicy(value, s.casing))
            return reportUsageError(program, "--case needs keep, lower or auto");
        s.caseGiven = true;
        break;
    case optionId::text: s.text = true; break;
    case optionId::conllu: s.conllu = true; break;
    case optionId::overwrite: s.overwrite = true; break;
    case optionId::lang:
        if (!use.hasValue || value.empty()) return reportUsageError(program, "--lang needs a language code");
        s.lang = value;
        break;
    case optionId::listModels: s.listModels = true; break;
    case optionId::format:
        if (!use.hasValue || !parseTextFormat(value, s.format))
            return reportUsageError(program, "--format needs tsv, vertical or inline");
        s.formatGiven = true;
        break;
    case optionId::language:
        if (!use.hasValue || !isLanguageCode(value))
            return reportUsageError(program, "--language needs a language code of two or three small letters");
        s.language = value;
        s.languageGiven = true;
        break;
    }
    return -1;
}

}  // namespace

int parseLemmatiseArguments(int argc, char** argv, lemmatiseSettings& s) {
    const parsedCommandLine line = parseCommandLine(argc, argv, optionTable, lemmatiseSyntax);
    for (const optionUse& use : line.options)
        if (const int status = apply(use, s); status >= 0) return status;
    if (!line.error.empty()) return reportUsageError(program, line.error);
    std::vector<std::string> positional = line.operands;
    if (s.listModels) {
        if (argc != 2) return reportUsageError(program, "--list-models takes no other arguments");
        return -1;
    }
    if (!s.lang.empty() && s.select) return reportUsageError(program, "--lang cannot be combined with --select");
    if (!s.select && s.lang.empty()) {
        if (positional.empty()) return reportUsageError(program, "no rule file given");
        s.rules = positional.front();
        positional.erase(positional.begin());
    }
    if ((s.mistakes || s.brief) && !s.evaluateMode)
        return reportUsageError(program, "--mistakes and --brief go with --evaluate");
    if (s.select && (s.evaluateMode || s.dump))
        return reportUsageError(program, "--select cannot be combined with --evaluate or --rules");
    if (const int status = checkTextOptions(s); status >= 0) return status;
    s.files = positional;
    if (s.files.empty()) s.files.push_back("-");
    return -1;
}

}  // namespace brantle

#include "lemmatiserBinding.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <exception>
#include <istream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/threadStart.h"
#include "capitals.h"
#include "text/casePolicy.h"
#include "text/conllu.h"
#include "text/textOutput.h"
#include "wordLines.h"

namespace py = pybind11;

namespace brantle::python {

namespace {

// Below this many words a thread costs more than it saves.
constexpr size_t wordsPerThread = 256;

// An input stream over bytes that it does not copy.
class viewBuffer : public std::streambuf {
public:
    explicit viewBuffer(std::string_view bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

const char* modeName(textMode mode) { return mode == textMode::utf8 ? "utf8" : "bytes"; }

casePolicy policyOf(const std::string& name) {
    casePolicy policy = casePolicy::keep;
    if (!parseCasePolicy(name, policy)) throw py::value_error("case must be keep, lower or auto, not " + name);
    return policy;
}

// The lemmas of a block of words, kept flat: every lemma's end in text, and
// every word's number of lemmas.
struct lemmaBlock {
    std::string text;
    std::vector<size_t> ends;
    std::vector<size_t> counts;
};

void lemmatiseBlock(const ruleSet& rules, bool backoff, const std::vector<std::string>& words,
                    const std::vector<std::string>& tags, size_t from, size_t to, lemmaBlock& block) {
    lemmatiser lemmas(rules, backoff);
    block.counts.reserve(to - from);
    for (size_t i = from; i < to; ++i) {
        const std::vector<std::string_view>& found =
            tags.empty() ? lemmas.lemmatise(words[i]) : lemmas.lemmatise(words[i], wordContext{tags[i]});
        for (const std::string_view lemma : found) {
            block.text.append(lemma);
            block.ends.push_back(block.text.size());
        }
        block.counts.push_back(found.size());
    }
}

lemmaSource sourceOf(lemmatiser& lemmas) {
    return [&lemmas](std::string_view word, std::vector<std::string>& out) {
        const std::vector<std::string_view>& found = lemmas.lemmatise(word);
        out.assign(found.begin(), found.end());
    };
}

// A tagged model's lemmas in their place in the text; it reads capitals
// itself, under the policy.
taggedLemmaSource taggedSourceOf(lemmatiser& lemmas, casePolicy policy) {
    return [&lemmas, policy](std::string_view word, std::string_view upos, bool sentenceStart,
                             std::vector<std::string>& out) {
        const std::vector<std::string_view>& found =
            lemmas.lemmatise(word, wordContext{upos, sentenceStart, readingOf(policy)});
        out.assign(found.begin(), found.end());
    };
}

// A UPOS tag given from Python: None for none.
std::string tagOf(py::handle upos) {
    if (upos.is_none()) return {};
    if (!py::isinstance<py::str>(upos)) throw py::type_error("upos must be a str or None");
    return upos.cast<std::string>();
}

}  // namespace

capitals readingOf(casePolicy policy) {
    switch (policy) {
    case casePolicy::lower: return capitals::lower;
    case casePolicy::automatic: return capitals::automatic;
    default: return capitals::keep;
    }
}

pythonLemmatiser::pythonLemmatiser(ruleSet rules, std::string language)
    : rules_(std::move(rules)), language_(std::move(language)), single_(rules_) {}

textKind pythonLemmatiser::readInput(py::handle object, std::string& bytes, const char* what) const {
    const textKind kind = readText(object, bytes, what);
    if (kind == textKind::str && rules_.mode() == textMode::bytes)
        throw py::type_error(std::string("the rule file was trained on single-byte text: give the ") + what +
                             " as bytes");
    return kind;
}

bool pythonLemmatiser::capitalsAreLexical() {
    if (!capitalsAreLexical_) capitalsAreLexical_ = rulesTreatCapitalsAsLexical(rules_);
    return *capitalsAreLexical_;
}

caseSettings pythonLemmatiser::caseSettingsFor(const std::string& casing) {
    caseSettings settings;
    settings.policy = policyOf(casing);
    settings.mode = rules_.mode();
    if (settings.policy == casePolicy::automatic) settings.capitalsAreLexical = capitalsAreLexical();
    return settings;
}

py::list pythonLemmatiser::lemmatise(py::handle word, py::handle upos, bool backoff) {
    std::string bytes;
    const textKind kind = readInput(word, bytes, "word");
    py::list result;
    if (!upos.is_none() && backoff) {
        // The lemmatiser kept for this call keeps its buffers and walkers.
        const std::string tag = tagOf(upos);
        for (const std::string_view lemma : single_.lemmatise(bytes, wordContext{tag})) result.append(toPython(lemma, kind));
    } else if (!upos.is_none()) {
        const std::string tag = tagOf(upos);
        for (const std::string& lemma : rules_.lemmatise(bytes, wordContext{tag}, backoff))
            result.append(toPython(lemma, kind));
    } else if (backoff)
        for (const std::string_view lemma : single_.lemmatise(bytes)) result.append(toPython(lemma, kind));
    else
        for (const std::string& lemma : rules_.lemmatise(bytes, false)) result.append(toPython(lemma, kind));
    return result;
}

py::list pythonLemmatiser::lemmatiseMany(py::iterable words, int threads, bool backoff, py::handle upos) {
    if (threads < 0) throw py::value_error("threads must be 0 (all cores) or more");
    std::vector<std::string> texts;
    std::vector<textKind> kinds;
    for (const py::handle word : words) {
        texts.emplace_back();
        kinds.push_back(readInput(word, texts.back(), "words"));
    }
    std::vector<std::string> tags;
    if (!upos.is_none()) {
        for (const py::handle tag : py::iterable(py::reinterpret_borrow<py::object>(upos))) tags.push_back(tagOf(tag));
        if (tags.size() != texts.size())
            throw py::value_error("upos must give one tag (or None) for every word: " + std::to_string(tags.size()) +
                                  " tags for " + std::to_string(texts.size()) + " words");
    }
    size_t count = threads > 0 ? static_cast<size_t>(threads) : std::max(1u, std::thread::hardware_concurrency());
    count = std::max<size_t>(1, std::min(count, texts.size() / wordsPerThread));
    std::vector<lemmaBlock> blocks(count);
    {
        py::gil_scoped_release released;
        std::vector<std::exception_ptr> failures(count);
        std::vector<std::thread> workers;
        const auto run = [&](size_t k) {
            try {
                lemmatiseBlock(rules_, backoff, texts, tags, texts.size() * k / count, texts.size() * (k + 1) / count, blocks[k]);
            } catch (...) {
                failures[k] = std::current_exception();
            }
        };
        try {
            for (size_t k = 1; k < count; ++k) workers.push_back(startThread(run, k));
        } catch (...) {
            for (std::thread& worker : workers) worker.join();  // they end before the refusal travels on
            throw;
        }
        run(0);
        for (std::thread& worker : workers) worker.join();
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
    }
    py::list result(texts.size());
    size_t word = 0;
    for (const lemmaBlock& block : blocks) {
        size_t lemma = 0;
        size_t start = 0;
        for (const size_t n : block.counts) {
            py::list lemmas(n);
            for (size_t k = 0; k < n; ++k, ++lemma) {
                const size_t end = block.ends[lemma];
                lemmas[k] = toPython(std::string_view(block.text).substr(start, end - start), kinds[word]);
                start = end;
            }
            result[word++] = std::move(lemmas);
        }
    }
    return result;
}

py::object pythonLemmatiser::lemmatiseText(py::handle text, const std::string& format, const std::string& casing,
                                           bool overwrite) {
    std::string input;
    const textKind kind = readInput(text, input, "text");
    const bool conllu = format == "conllu";
    textFormat writtenAs = textFormat::tsv;
    if (!conllu && !parseTextFormat(format, writtenAs))
        throw py::value_error("format must be tsv, vertical, inline or conllu, not " + format);
    const caseSettings caseOptions = caseSettingsFor(casing);

    std::ostringstream out;
    {
        py::gil_scoped_release released;
        viewBuffer buffer(input);
        std::istream in(&buffer);
        lemmatiser lemmas(rules_);
        if (conllu) {
            conlluOptions options;
            options.overwrite = overwrite;
            options.casing = caseOptions;
            if (rules_.tagged()) options.tagged = taggedSourceOf(lemmas, caseOptions.policy);
            // Malformed lines pass through unchanged.
            lemmatiseConllu(in, out, sourceOf(lemmas), options, [](uint64_t, const std::string&) {});
        } else {
            textOptions options;
            options.format = writtenAs;
            options.mode = rules_.mode();
            options.language = language_;
            options.casing = caseOptions;
            if (rules_.tagged()) options.tagged = taggedSourceOf(lemmas, caseOptions.policy);
            brantle::lemmatiseText(in, out, sourceOf(lemmas), options);
        }
    }
    return toPython(out.view(), kind);
}

py::object pythonLemmatiser::lemmatiseLines(py::handle text, const std::string& casing, py::handle separator) {
    std::string input;
    const textKind kind = readInput(text, input, "text");
    std::string between;
    readText(separator, between, "separator");
    const caseSettings caseOptions = caseSettingsFor(casing);
    std::string out;
    {
        py::gil_scoped_release released;
        lemmatiser lemmas(rules_);
        writeWordLines(input, withCasePolicy(sourceOf(lemmas), caseOptions), between, out);
    }
    return toPython(out, kind);
}

ruleSet ruleSetOf(py::handle source) {
    if (py::isinstance<pythonLemmatiser>(source)) return source.cast<const pythonLemmatiser&>().rules();
    if (isPath(source) && !PyBytes_Check(source.ptr())) {
        const std::string path = pathBytes(source);
        py::gil_scoped_release released;
        return ruleSet::load(path);
    }
    std::string bytes;
    readText(source, bytes, "a rule file");
    py::gil_scoped_release released;
    return ruleSet::fromBytes(bytes);
}

void bindLemmatiser(py::module_& module) {
    py::class_<pythonLemmatiser>(module, "Lemmatiser", R"(A compact rule file (written by brantle or rulemeld), loaded.

Lemmatiser(rules, language=None): rules is the path of a rule file or tagged
model (str or os.PathLike) or the bytes of one (bytes, bytearray,
memoryview), such as train() returns; language (such as "fr") chooses the
tokenisation rules of lemmatise_text and tokens (brantle.load sets it).

Words and texts given as str come back as str (UTF-8); given as bytes they
come back as bytes. A rule file trained on single-byte text (text_mode
"bytes", such as a Latin-1 word list) takes bytes only. Instances are
independent of each other; one may be used from several threads.)")
        .def(py::init([](py::handle source, py::handle language) {
                 std::string code;
                 if (!language.is_none()) {
                     if (!py::isinstance<py::str>(language)) throw py::type_error("language must be a str or None");
                     code = language.cast<std::string>();
                     if (code.find('\0') != std::string::npos) throw py::value_error("language holds a NUL byte");
                 }
                 return pythonLemmatiser(ruleSetOf(source), code);
             }),
             py::arg("rules"), py::arg("language") = py::none())
        .def("lemmatise", &pythonLemmatiser::lemmatise, py::arg("word"), py::arg("upos") = py::none(),
             py::arg("backoff") = true,
             "The lemmas of word: one from each tree of the rule file, distinct, in tree order.\n"
             "With a tagged model (brantle-train --conllu), the lemmas its training text gave\n"
             "the form, most frequent first: with the UPOS tag upos when given, else with any\n"
             "tag; an unseen form gets the lemma of its tag's tree. An empty lemma is given as\n"
             "the word itself, as brantle-lemmatise does, unless backoff is False.")
        .def("lemmatise_many", &pythonLemmatiser::lemmatiseMany, py::arg("words"), py::arg("threads") = 0,
             py::arg("backoff") = true, py::arg("upos") = py::none(),
             "The lemmas of every word, in the order given, worked out by threads threads\n"
             "(0: one per core) without the GIL; upos: None, or a tag (or None) for every\n"
             "word; backoff as for lemmatise.")
        .def("lemmatise_text", &pythonLemmatiser::lemmatiseText, py::arg("text"), py::arg("format") = "tsv",
             py::arg("case") = "auto", py::arg("overwrite") = false,
             R"(Lemmatises running text, or CoNLL-U, and returns what brantle-lemmatise writes for it.

format: tsv (a line "token TAB lemmas..." per piece, an empty line between
sentences), vertical (lemmas joined by |, sentences between <s> and </s>),
inline (the text as it came, each word followed by / and its lemmas), or
conllu (the LEMMA column filled where it is "_", or everywhere with
overwrite=True; malformed lines pass through).
case: keep, lower or auto (lower-cases sentence starts and words in capitals,
unless the rules show capitals to be part of the words).)")
        .def("tokens", &pythonLemmatiser::tokens, py::arg("text"), py::arg("case") = "auto",
             R"(The tokens of running text, in order, as a list of brantle.Token.

Each has its text, its lemmas and first lemma, whether it is a word, its
start and end offsets (characters of a str, bytes of bytes: text[start:end]
is the token) and the number of its sentence. The text is cut and lemmatised
as lemmatise_text does (case as there); white space is no token.)")
        .def("lemmatise_lines", &pythonLemmatiser::lemmatiseLines, py::arg("text"), py::arg("case") = "keep",
             py::arg("separator") = "\t",
             "Lemmatises one word per line (LF or CR LF) as brantle-lemmatise does: a line\n"
             "\"word TAB lemmas\" for each, the lemmas joined by separator.")
        .def_property_readonly(
            "rule_bytes", [](const pythonLemmatiser& l) { return py::bytes(l.rules().bytes()); },
            "The bytes of the rule file, as loaded.")
        .def_property_readonly("rule_count", [](const pythonLemmatiser& l) { return l.rules().ruleCount(); })
        .def_property_readonly("tree_count", [](const pythonLemmatiser& l) { return l.rules().treeCount(); })
        .def_property_readonly(
            "tagged", [](const pythonLemmatiser& l) { return l.rules().tagged(); },
            "Whether this is a tagged model (brantle-train --conllu).")
        .def_property_readonly(
            "tags", [](const pythonLemmatiser& l) { return l.rules().tags(); },
            "The UPOS tags that have a tree of their own in a tagged model.")
        .def_property_readonly("text_mode", [](const pythonLemmatiser& l) { return modeName(l.rules().mode()); })
        .def("__repr__",
             [](const pythonLemmatiser& l) {
                 return "<brantle.Lemmatiser: " + std::to_string(l.rules().ruleCount()) + " rules in " +
                        std::to_string(l.rules().treeCount()) + " trees, " + modeName(l.rules().mode()) + ">";
             })
        .def_property_readonly(
            "language", [](const pythonLemmatiser& l) { return l.language(); },
            "The language whose tokenisation rules cut running text (\"\" for the generic ones).")
        .def(py::pickle(
            [](const pythonLemmatiser& l) { return py::make_tuple(py::bytes(l.rules().bytes()), l.language()); },
            [](const py::tuple& state) {
                const std::string language = state.size() > 1 ? state[1].cast<std::string>() : std::string();
                return pythonLemmatiser(ruleSet::fromBytes(std::string(state[0].cast<py::bytes>())), language);
            }));
}

}  // namespace brantle::python

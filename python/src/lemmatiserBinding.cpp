#include "lemmatiserBinding.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "brantle/text.h"

namespace py = pybind11;

namespace brantle::python {

namespace {

const char* modeName(textMode mode) { return mode == textMode::utf8 ? "utf8" : "bytes"; }

// A UPOS tag given from Python: None for none.
std::string tagOf(py::handle upos) {
    if (upos.is_none()) return {};
    if (!py::isinstance<py::str>(upos)) throw py::type_error("upos must be a str or None");
    return upos.cast<std::string>();
}

}  // namespace

capitals capitalsOf(const std::string& casing) {
    const std::optional<capitals> reading = capitalsNamed(casing);
    if (!reading) throw py::value_error("case must be keep, lower or auto, not " + casing);
    return *reading;
}

pythonLemmatiser::pythonLemmatiser(ruleSet rules, std::string language)
    : rules_(std::move(rules)), language_(std::move(language)), single_(rules_) {}

textKind pythonLemmatiser::readInput(py::handle object, std::string& bytes, const char* what) const {
    const textKind kind = readText(object, bytes, what);
    // Bytes are accepted in either mode. A str é would arrive here as the two bytes C3 A9, where
    // rules trained on Latin-1 know the single byte E9.
    if (kind == textKind::str && rules_.mode() == textMode::bytes)
        throw py::type_error(std::string("the rule file was trained on single-byte text: give the ") + what +
                             " as bytes");
    return kind;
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
    lemmaLists found;
    {
        py::gil_scoped_release released;
        found = brantle::lemmatiseMany(rules_, texts, tags, static_cast<unsigned>(threads), backoff);
    }
    py::list result(texts.size());
    size_t lemma = 0;
    size_t start = 0;
    for (size_t word = 0; word < texts.size(); ++word) {
        const size_t n = found.counts[word];
        py::list lemmas(n);
        for (size_t k = 0; k < n; ++k, ++lemma) {
            const size_t end = found.ends[lemma];
            lemmas[k] = toPython(std::string_view(found.text).substr(start, end - start), kinds[word]);
            start = end;
        }
        result[word] = std::move(lemmas);
    }
    return result;
}

py::object pythonLemmatiser::lemmatiseText(py::handle text, const std::string& format, const std::string& casing,
                                           bool overwrite) {
    std::string input;
    const textKind kind = readInput(text, input, "text");
    const bool conllu = format == "conllu";
    const std::optional<textLayout> layout = textLayoutNamed(format);
    if (!conllu && !layout) throw py::value_error("format must be tsv, vertical, inline or conllu, not " + format);
    const capitals reading = capitalsOf(casing);
    std::string out;
    {
        py::gil_scoped_release released;
        out = conllu ? lemmatisedConllu(rules_, input, conlluSettings{reading, overwrite})
                     : lemmatisedText(rules_, input, textSettings{*layout, reading, language_});
    }
    return toPython(out, kind);
}

py::object pythonLemmatiser::lemmatiseLines(py::handle text, const std::string& casing, py::handle separator) {
    std::string input;
    const textKind kind = readInput(text, input, "text");
    std::string between;
    readText(separator, between, "separator");
    const capitals reading = capitalsOf(casing);
    std::string out;
    {
        py::gil_scoped_release released;
        out = lemmatisedWordLines(rules_, input, reading, between);
    }
    return toPython(out, kind);
}

ruleSet ruleSetOf(py::handle source) {
    // The copy shares the rules already loaded, so nothing is parsed again.
    if (py::isinstance<pythonLemmatiser>(source)) return source.cast<const pythonLemmatiser&>().rules();
    // isPath is true for bytes too, but here bytes are the contents of a rule file: "rules" is
    // opened, b"rules" is parsed.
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

// Lemmatiser.tokens: running text as token objects with their lemmas and
// their place in the text.
#include <pybind11/stl.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "brantle/text.h"
#include "lemmatiserBinding.h"
#include "tokens.h"

namespace py = pybind11;

namespace brantle::python {

py::list pythonLemmatiser::tokens(py::handle text, const std::string& casing) {
    std::string input;
    const textKind kind = readInput(text, input, "text");
    const capitals reading = capitalsOf(casing);
    tokenisedText found;
    {
        py::gil_scoped_release released;
        found = tokensOf(rules_, input, textSettings{textLayout::tsv, reading, language_});
    }

    py::list result(found.tokens.size());
    size_t bytesCounted = 0;
    size_t characters = 0;
    // Offsets in characters of a str (counted from the last token on), in bytes otherwise.
    const auto place = [&](size_t byteOffset) {
        if (kind == textKind::bytes) return byteOffset;
        characters += utf8Characters(std::string_view(input).substr(bytesCounted, byteOffset - bytesCounted));
        bytesCounted = byteOffset;
        return characters;
    };
    for (size_t k = 0; k < found.tokens.size(); ++k) {
        const textToken& raw = found.tokens[k];
        token t;
        t.text = toPython(std::string_view(input).substr(raw.start, raw.end - raw.start), kind);
        py::list given(raw.lemmaCount);
        for (size_t j = 0; j < raw.lemmaCount; ++j) given[j] = toPython(found.lemmas[raw.firstLemma + j], kind);
        t.lemmas = std::move(given);
        t.isWord = raw.isWord;
        t.start = place(raw.start);
        t.end = place(raw.end);
        t.sentence = raw.sentence;
        result[k] = py::cast(std::move(t));
    }
    return result;
}

void bindTokens(py::module_& module) {
    py::class_<token>(module, "Token", R"(A token of running text, as Lemmatiser.tokens gives it.

text: the token as it stands in the text; lemmas: its lemmas, best first (a
token that is no word is its own lemma); lemma: the first of them; is_word:
whether it is a word (letters, digits) rather than punctuation or a symbol;
start, end: its place in the text given, text[start:end] (characters of a
str, bytes of bytes); sentence: the number of its sentence, from 0.)")
        .def_readonly("text", &token::text)
        .def_readonly("lemmas", &token::lemmas)
        .def_property_readonly("lemma", [](const token& t) { return t.lemmas[0]; })
        .def_readonly("is_word", &token::isWord)
        .def_readonly("start", &token::start)
        .def_readonly("end", &token::end)
        .def_readonly("sentence", &token::sentence)
        .def("__repr__", [](const token& t) {
            return "Token(" + py::repr(t.text).cast<std::string>() + ", lemma=" +
                   py::repr(t.lemmas[0]).cast<std::string>() + ", start=" + std::to_string(t.start) +
                   ", end=" + std::to_string(t.end) + ")";
        });
}

}  // namespace brantle::python

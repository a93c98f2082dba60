// Lemmatiser.tokens: running text as token objects with their lemmas and
// their place in the text.
#include <pybind11/stl.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lemmatiserBinding.h"
#include "text/tokeniser.h"
#include "tokens.h"
#include "unicode/utf8.h"

namespace py = pybind11;

namespace brantle::python {

namespace {

// A token as the tokeniser gave it, with its offsets in bytes.
struct rawToken {
    size_t from = 0;
    size_t to = 0;
    size_t sentence = 0;
    bool isWord = false;
    size_t firstLemma = 0;  // index into the lemmas of all tokens
    size_t lemmaCount = 0;
};

// The characters of UTF-8 text as Python decodes it with surrogateescape:
// one for each complete sequence and one for each byte of a broken one.
size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count) {
        int32_t codePoint = 0;
        size_t length = 1;
        if (readSequence(text.data() + at, text.size() - at, codePoint, length) != sequenceStatus::complete) length = 1;
        at += length;
    }
    return count;
}

}  // namespace

py::list pythonLemmatiser::tokens(py::handle text, const std::string& casing) {
    std::string input;
    const textKind kind = readInput(text, input, "text");
    const caseSettings caseOptions = caseSettingsFor(casing);
    std::vector<rawToken> found;
    std::vector<std::string> lemmas;
    {
        py::gil_scoped_release released;
        lemmatiser rules(rules_);
        const casedLemmas cased(
            [&rules](std::string_view word, std::vector<std::string>& out) {
                const std::vector<std::string_view>& given = rules.lemmatise(word);
                out.assign(given.begin(), given.end());
            },
            caseOptions);
        size_t offset = 0;
        size_t sentence = 0;
        bool sentenceStart = true;  // no word yet in this sentence
        bool sentenceHasTokens = false;
        std::vector<std::string> wordLemmas;
        tokeniser cutter(rules_.mode(), [&](const textPiece& piece) {
            if (piece.kind == pieceKind::sentenceEnd) {
                if (sentenceHasTokens) ++sentence;
                sentenceHasTokens = false;
                sentenceStart = true;
                return;
            }
            // The pieces follow each other through the text; should a piece
            // ever not be the text's next bytes, it is looked for further on.
            size_t at = offset;
            if (input.compare(at, piece.text.size(), piece.text) != 0) {
                at = input.find(piece.text, offset);
                if (at == std::string::npos) at = offset;
            }
            offset = at + piece.text.size();
            if (piece.kind == pieceKind::space) return;
            rawToken token;
            token.from = at;
            token.to = offset;
            token.sentence = sentence;
            token.isWord = piece.kind == pieceKind::word;
            token.firstLemma = lemmas.size();
            sentenceHasTokens = true;
            if (token.isWord) {
                wordLemmas.clear();
                if (rules_.tagged()) {
                    // A tagged model reads capitals itself.
                    const std::vector<std::string_view>& given =
                        rules.lemmatise(piece.text, wordContext{{}, sentenceStart, readingOf(caseOptions.policy)});
                    wordLemmas.assign(given.begin(), given.end());
                } else {
                    cased(piece.text, sentenceStart, wordLemmas);
                }
                sentenceStart = false;
                if (wordLemmas.empty()) wordLemmas.emplace_back(piece.text);
                lemmas.insert(lemmas.end(), wordLemmas.begin(), wordLemmas.end());
            } else {
                lemmas.emplace_back(piece.text);
            }
            token.lemmaCount = lemmas.size() - token.firstLemma;
            found.push_back(token);
        }, language_);
        cutter.feed(input);
        cutter.finish();
    }

    py::list result(found.size());
    size_t bytesCounted = 0;
    size_t characters = 0;
    // Offsets in characters of a str (counted from the last token on), in bytes otherwise.
    const auto place = [&](size_t byteOffset) {
        if (kind == textKind::bytes) return byteOffset;
        characters += characterCount(std::string_view(input).substr(bytesCounted, byteOffset - bytesCounted));
        bytesCounted = byteOffset;
        return characters;
    };
    for (size_t k = 0; k < found.size(); ++k) {
        const rawToken& raw = found[k];
        token t;
        t.text = toPython(std::string_view(input).substr(raw.from, raw.to - raw.from), kind);
        py::list given(raw.lemmaCount);
        for (size_t j = 0; j < raw.lemmaCount; ++j) given[j] = toPython(lemmas[raw.firstLemma + j], kind);
        t.lemmas = std::move(given);
        t.isWord = raw.isWord;
        t.start = place(raw.from);
        t.end = place(raw.to);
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

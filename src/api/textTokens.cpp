// The tokens of running text with their lemmas and places
// (brantle::tokensOf, include/brantle/text.h).
#include "brantle/text.h"

#include "api/caseReading.h"
#include "text/tokeniser.h"
#include "unicode/utf8.h"

namespace brantle {

tokenisedText tokensOf(const ruleSet& rules, std::string_view text, const textSettings& settings) {
    tokenisedText result;
    lemmatiser lemmas(rules);
    const casedLemmas cased(lemmaSourceOf(lemmas), caseSettingsOf(rules, settings.reading));
    const taggedLemmaSource tagged = rules.tagged() ? taggedLemmaSourceOf(lemmas, settings.reading) : nullptr;
    size_t offset = 0;
    size_t sentence = 0;
    bool sentenceStart = true;  // no word yet in this sentence
    bool sentenceHasTokens = false;
    std::vector<std::string> wordLemmas;
    tokeniser cutter(rules.mode(), [&](const textPiece& piece) {
        if (piece.kind == pieceKind::sentenceEnd) {
            if (sentenceHasTokens) ++sentence;
            sentenceHasTokens = false;
            sentenceStart = true;
            return;
        }
        // The pieces follow each other through the text; should a piece
        // ever not be the text's next bytes, it is looked for further on.
        size_t at = offset;
        if (text.compare(at, piece.text.size(), piece.text) != 0) {
            at = text.find(piece.text, offset);
            if (at == std::string_view::npos) at = offset;
        }
        offset = at + piece.text.size();
        if (piece.kind == pieceKind::space) return;
        textToken token;
        token.start = at;
        token.end = offset;
        token.sentence = sentence;
        token.isWord = piece.kind == pieceKind::word;
        token.firstLemma = result.lemmas.size();
        sentenceHasTokens = true;
        if (token.isWord) {
            wordLemmas.clear();
            // A tagged model reads capitals itself.
            if (tagged)
                tagged(piece.text, {}, sentenceStart, wordLemmas);
            else
                cased(piece.text, sentenceStart, wordLemmas);
            sentenceStart = false;
            if (wordLemmas.empty()) wordLemmas.emplace_back(piece.text);
            result.lemmas.insert(result.lemmas.end(), wordLemmas.begin(), wordLemmas.end());
        } else {
            result.lemmas.emplace_back(piece.text);
        }
        token.lemmaCount = result.lemmas.size() - token.firstLemma;
        result.tokens.push_back(token);
    }, settings.language);
    cutter.feed(text);
    cutter.finish();
    return result;
}

size_t utf8Characters(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count) {
        int32_t codePoint = 0;
        size_t length = 1;
        if (readSequence(text.data() + at, text.size() - at, codePoint, length) != sequenceStatus::complete) length = 1;
        at += length;
    }
    return count;
}

}  // namespace brantle

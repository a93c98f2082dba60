#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "brantle/textMode.h"

namespace brantle {

// Running text cut into the pieces that lemmatising text needs:
//
// word: a run of letters, combining marks and digits (in byte mode: ASCII
//   letters and digits and every byte from 0x80 on; in UTF-8 mode a byte that
//   is not UTF-8 counts as a letter too). Format controls (such as ZERO WIDTH
//   NON-JOINER) inside a run belong to it. An apostrophe (' or U+2019) or a
//   hyphen (-, U+2010, U+2011) stays in the word when a word character comes
//   right before and right after it: "don't", "l'homme", "Baden-Württemberg"
//   are one word each, "dogs'" and "-ish" are not. A run longer than
//   longestWord bytes is cut into words of at most that length.
// other: every other character that is not white space (punctuation, symbols,
//   controls), one character per piece.
// space: white space (Unicode White_Space and U+FEFF) as it came, to be
//   copied where the text is written back. A run may come in several pieces.
// sentenceEnd: a sentence ends after a sentence-final character (. ! ? …,
//   U+037E GREEK QUESTION MARK and the other Unicode Sentence_Terminal
//   characters), optionally followed by closing brackets and quotation marks,
//   when white space or the end of the input follows; at a blank line (two
//   line feeds with only white space between them); and at the end of the
//   input. After an ideographic or full-width stop (U+3002, U+FF01, U+FF0E,
//   U+FF1F, U+FF61) and its closing marks a sentence ends whatever follows.
//   A sentence holds at least one word or other piece. Abbreviations
//   ("e.g. this") end a sentence too.
enum class pieceKind { word, other, space, sentenceEnd };

struct textPiece {
    pieceKind kind;
    std::string_view text;  // valid during the call only; empty for sentenceEnd
};

using pieceSink = std::function<void(const textPiece&)>;

// Cuts text fed in chunks of any size (a chunk may end inside a UTF-8
// sequence or a word) and hands each piece to the sink as soon as it is
// complete. Memory stays bounded by the chunk size and longestWord.
class tokeniser {
public:
    static constexpr size_t longestWord = 1 << 16;

    tokeniser(textMode mode, pieceSink sink);

    void feed(std::string_view bytes);
    // The end of the input: hands over what is still open and ends the sentence.
    void finish();

private:
    // Reads the characters that start before limit; returns the offset after
    // the last one read. Without final, stops before a sequence cut short by n.
    size_t scan(const char* p, size_t n, size_t limit, bool final);
    void character(std::string_view bytes, int32_t codePoint, bool invalid);
    void wordCharacter(std::string_view bytes);
    void emitWord();
    void endWord();
    void other(std::string_view bytes, bool terminal, bool closing);
    void space(std::string_view bytes);
    void flushSpace();
    void endSentence();

    textMode mode_;
    pieceSink sink_;
    std::string carry_;   // start of a UTF-8 sequence cut by the end of a chunk
    std::string word_;    // the open word
    std::string joiner_;  // apostrophe or hyphen after the open word, not yet decided
    std::string space_;   // white space not yet handed over
    bool sentenceOpen_ = false;
    bool afterTerminal_ = false;  // the last piece ended a sentence if white space follows
    bool endsAtOnce_ = false;     // ... or anything but a closing mark, after a full-width stop
    int lineFeeds_ = 0;           // line feeds since the last word or other piece
};

}  // namespace brantle

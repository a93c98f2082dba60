#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "brantle/textMode.h"
#include "text/tokenRules.h"
#include "unicode/characterClass.h"

namespace brantle {

// Running text cut into the pieces that lemmatising text needs, as the
// Universal Dependencies treebanks cut it. The text is read as runs of
// characters between white space; each run is cut into tokens:
//
// word: a run of letters, combining marks and digits (in byte mode: ASCII
//   letters and digits and every byte from 0x80 on; in UTF-8 mode a byte that
//   is not UTF-8 counts as a letter too). Format controls (such as ZERO WIDTH
//   NON-JOINER) inside a run belong to it. An apostrophe (' or U+2019) or a
//   hyphen (-, U+2010, U+2011) stays in the word when a word character comes
//   right before and right after it: "don't", "Baden-Württemberg" are one word
//   each, "dogs'" and "-ish" are not. Digits stay together across a point,
//   comma, colon or slash between digits ("3.14", "1,000", "13:45", "2/3"),
//   letters across & between letters ("A&E") and across a point between small
//   letters or before a file name extension ("comp.lang.c", "notes.pdf").
//   A word keeps its point when it is an abbreviation: short groups of letters
//   each with a point ("U.S.", "e.g.", "t.ex."), a capital and a point ("J.")
//   unless the text ends right after, or one of the language's abbreviations.
//   A run longer than longestWord bytes is cut into pieces of at most that
//   length.
// other: every other character that is not white space (punctuation, symbols,
//   controls) is a piece of its own, except for runs of one character of
//   . - * = _ ~ # + < > / \ | ^ ("...", "--"), runs of ! and ? ("?!"),
//   doubled quotation marks ("``", "''"), emoticons (":)", ";-)"), URLs
//   ("http://...", "www....", "name.com/...") and e-mail addresses, each one
//   piece. A URL leaves the punctuation at its end to the text around it.
// space: white space (Unicode White_Space and U+FEFF) as it came, to be
//   copied where the text is written back. A run may come in several pieces.
// sentenceEnd: a sentence ends after a sentence-final piece (. ! ? …, runs of
//   them, U+037E GREEK QUESTION MARK and the other Unicode Sentence_Terminal
//   characters), optionally followed by closing brackets and quotation marks,
//   when white space or the end of the input follows; at a blank line (two
//   line feeds with only white space between them); and at the end of the
//   input. After an ideographic or full-width stop (U+3002, U+FF01, U+FF0E,
//   U+FF1F, U+FF61) and its closing marks a sentence ends whatever follows.
//   A sentence holds at least one word or other piece. A word that keeps its
//   point (an abbreviation) ends no sentence.
//
// The language's rules (text/tokenRules.h) add to this: hyphens cut in English
// and German ("search - engine"), ordinals with their point in German, Danish
// and Swedish ("5."), French elisions and hyphenated pronouns cut off ("l'",
// "qu'", "-t-il"), French numbers with spaces ("80 000", one word that holds
// the space) and hours ("20 h 30"), Dutch ",," and "'t", hyphens kept at the
// end of a word in Dutch, Swedish and Danish ("Midden- en"), and each
// language's abbreviations and units cut from numbers ("5 pm").
enum class pieceKind { word, other, space, sentenceEnd };

struct textPiece {
    pieceKind kind;
    std::string_view text;  // valid during the call only; empty for sentenceEnd
};

using pieceSink = std::function<void(const textPiece&)>;

// Cuts text fed in chunks of any size (a chunk may end inside a UTF-8
// sequence or a word) and hands each piece to the sink as soon as it is
// complete: a run of characters once the white space after it (or, when it
// ends in a point, the next character that is not white space or a blank
// line) has come. The pieces are the same however the text is chunked, and
// they put together give the text byte for byte. Memory stays bounded by the
// chunk size and longestWord.
class tokeniser {
public:
    static constexpr size_t longestWord = 1 << 16;

    // language: a code such as "de" or "fr" for that language's rules (see
    // text/tokenRules.h); empty, or a code without rules of its own, for the
    // generic rules.
    tokeniser(textMode mode, pieceSink sink, std::string_view language = {});

    void feed(std::string_view bytes);
    // Hands over the run that waits for what follows (a word with a point
    // before white space), cut as if the text ended after it: for reading
    // line by line, where every line is answered before the next is read.
    void settle();
    // The end of the input: hands over what is still open and ends the sentence.
    void finish();

private:
    struct character {
        uint32_t at;      // byte offset in run_
        uint32_t length;  // bytes
        int32_t code;     // -1 for a byte that is not UTF-8
        characterClass kind;
    };
    struct token {
        uint32_t from, to;  // characters of the run
        pieceKind kind;
    };

    // Reads the characters that start before limit; returns the offset after
    // the last one read. Without final, stops before a sequence cut short by n.
    size_t scan(const char* p, size_t n, size_t limit, bool final);
    void add(std::string_view bytes, int32_t codePoint, bool invalid);
    void space(std::string_view bytes);
    void flushSpace();
    void endSentence();
    void endRun(std::string_view spaceAfter);
    void resolve(bool textEnds);
    void cutRun(bool textEnds, bool whole);

    // Cutting a run: each returns the end of what starts at i (i when nothing).
    size_t urlEnd(size_t i);
    size_t abbreviationEnd(size_t i, bool textEnds);
    size_t apostropheWordEnd(size_t i);
    size_t phoneNumberEnd(size_t i) const;
    size_t wordEnd(size_t i);
    size_t markEnd(size_t i) const;
    size_t cliticStart(size_t i, size_t end);
    bool hyphenJoins(size_t start, size_t at);
    void push(size_t from, size_t to, pieceKind kind);
    void emit(const token& t);

    bool isWordChar(size_t i) const;
    int32_t code(size_t i) const { return i < chars_.size() ? chars_[i].code : -2; }
    std::string_view bytes(size_t from, size_t to) const;
    // The characters from..to in ASCII small letters, U+2019 as ', in scratch_.
    std::string_view lowered(size_t from, size_t to);

    textMode mode_;
    pieceSink sink_;
    const tokenRules& rules_;
    std::string carry_;  // start of a UTF-8 sequence cut by the end of a chunk
    std::string run_;    // the open run of characters that are not white space
    std::vector<character> chars_;  // its characters
    bool runHasPoint_ = false;       // a point among them
    bool runHasAddressMark_ = false; // an @ or a colon among them
    std::vector<token> tokens_;     // the tokens of the run being cut
    std::string scratch_;  // lowered()
    std::string flipped_;  // an abbreviation with its first letter's case changed
    std::string held_;     // white space after a waiting run while it is cut
    size_t urlFailsBefore_ = 0;  // no URL or address starts before this character
    bool pending_ = false;       // run_ is complete but waits for what follows
    bool pointAtEnd_ = false;    // ... as it ends in a point after a word
    bool mayJoin_ = false;       // ... as it ends in digits and one space came
    int32_t spaceCode_ = 0;      // that space
    int pendingLineFeeds_ = 0;   // line feeds in space_ since run_ was complete
    std::string space_;          // white space not yet handed over
    bool sentenceOpen_ = false;
    bool afterTerminal_ = false;  // the last piece ended a sentence if white space follows
    bool endsAtOnce_ = false;     // ... or anything but a closing mark, after a full-width stop
    int lineFeeds_ = 0;           // line feeds since the last word or other piece
};

}  // namespace brantle

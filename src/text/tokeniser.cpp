/*
 * Cuts a stream of bytes into words, other characters, white space and sentence ends. feed and
 * finish pass bytes to scan, which decodes them one character at a time; character then sorts each
 * by class and extends, closes or emits a piece. What cannot be decided yet waits in members: a
 * cut UTF-8 sequence, the open word, a joiner after it, and white space. Sentence ends are held
 * back in the same way, as flags that the next piece resolves. finish must come last to release
 * all of this.
 */
#include "text/tokeniser.h"

#include <algorithm>
#include <utility>

#include "unicode/characterClass.h"
#include "unicode/utf8.h"

namespace brantle {

namespace {

bool isJoiner(int32_t c, textMode mode) {
    if (c == '\'' || c == '-') return true;
    return mode == textMode::utf8 && (c == 0x2019 || c == 0x2010 || c == 0x2011);
}

// The ideographic and full-width stops of scripts written without spaces.
bool endsWithoutSpace(int32_t c, textMode mode) {
    return mode == textMode::utf8 && (c == 0x3002 || c == 0xFF01 || c == 0xFF0E || c == 0xFF1F || c == 0xFF61);
}

bool isWordClass(characterClass k) {
    return isLetterClass(k) || k == characterClass::mark || k == characterClass::digit;
}

// Classes of single bytes in byte mode: nothing is known of bytes from 0x80 on,
// so they are taken as letters.
characterClass byteClass(unsigned char b) {
    if (b >= 0x80) return characterClass::letter;
    switch (b) {
        case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
            return characterClass::space;
        case '.': case '!': case '?':
            return characterClass::sentenceEnd;
        case ')': case ']': case '}': case '"': case '\'':
            return characterClass::closing;
        default:
            break;
    }
    if (b >= 'A' && b <= 'Z') return characterClass::upperLetter;
    if (b >= 'a' && b <= 'z') return characterClass::lowerLetter;
    if (b >= '0' && b <= '9') return characterClass::digit;
    return characterClass::other;
}

}  // namespace

tokeniser::tokeniser(textMode mode, pieceSink sink) : mode_(mode), sink_(std::move(sink)) {}

void tokeniser::feed(std::string_view bytes) {
    size_t skip = 0;
    if (!carry_.empty()) {
        // Finish the cut sequence with the first bytes of this chunk.
        const size_t old = carry_.size();
        std::string joined = carry_;
        // Three bytes are enough, as a UTF-8 sequence has at most four and the carry holds at
        // least one. With limit set to old, scan reads only characters that begin in the carry.
        // For C3 BC cut in the middle, old is 1 and done is 2, so one byte of the new chunk is
        // skipped.
        joined.append(bytes.substr(0, std::min<size_t>(3, bytes.size())));
        const size_t done = scan(joined.data(), joined.size(), old, false);
        if (done < old) {  // still cut short: the whole chunk went into it
            carry_ = joined.substr(done);
            return;
        }
        carry_.clear();
        skip = done - old;
    }
    const size_t done = scan(bytes.data() + skip, bytes.size() - skip, bytes.size() - skip, false);
    carry_.assign(bytes.substr(skip + done));
    // White space is handed over at the end of each chunk, so a long run of it cannot pile up in
    // memory.
    flushSpace();
}

void tokeniser::finish() {
    if (!carry_.empty()) {
        const std::string rest = std::move(carry_);
        carry_.clear();
        // With final set, the bytes of a sequence that never got its end are taken one by one as
        // letters instead of being held again.
        scan(rest.data(), rest.size(), rest.size(), true);
    }
    endWord();
    flushSpace();
    endSentence();
}

// The result can exceed limit when the last character begins before it and ends after it; feed
// relies on this to find how much to skip.
size_t tokeniser::scan(const char* p, size_t n, size_t limit, bool final) {
    size_t i = 0;
    while (i < limit) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if (mode_ == textMode::bytes || b < 0x80) {
            character(std::string_view(p + i, 1), b, false);
            ++i;
            continue;
        }
        int32_t c = 0;
        size_t length = 0;
        const sequenceStatus status = readSequence(p + i, n - i, c, length);
        if (status == sequenceStatus::incomplete && !final) return i;
        if (status != sequenceStatus::complete) {
            // One byte is consumed, not the whole bad sequence, so that decoding starts afresh at
            // the next byte.
            character(std::string_view(p + i, 1), b, true);
            ++i;
            continue;
        }
        character(std::string_view(p + i, length), c, false);
        i += length;
    }
    return i;
}

void tokeniser::character(std::string_view bytes, int32_t codePoint, bool invalid) {
    characterClass k;
    if (invalid)
        k = characterClass::letter;  // taken as in byte mode
    else if (mode_ == textMode::bytes)
        k = byteClass(static_cast<unsigned char>(codePoint));
    else
        k = classOfCodePoint(codePoint);

    // A held joiner is settled by the next character. In "don't" the t draws it into the word; in
    // "rock--roll" the second hyphen closes "rock" and makes the first a piece of its own.
    if (!joiner_.empty()) {
        if (isWordClass(k)) {
            wordCharacter(bytes);
            return;
        }
        endWord();
    }
    if (isWordClass(k) || (k == characterClass::format && !word_.empty())) {
        wordCharacter(bytes);
        return;
    }
    if (!word_.empty() && !invalid && isJoiner(codePoint, mode_)) {
        joiner_.assign(bytes);
        return;
    }
    endWord();
    if (k == characterClass::space) {
        space(bytes);
        return;
    }
    other(bytes, k == characterClass::sentenceEnd, k == characterClass::closing);
    // Set after other() has run, since that call may end the previous sentence and clear the flag.
    if (k == characterClass::sentenceEnd && endsWithoutSpace(codePoint, mode_)) endsAtOnce_ = true;
}

// Adds a character to the open word, after the joiner held before it.
void tokeniser::wordCharacter(std::string_view bytes) {
    if (word_.empty()) flushSpace();
    // A word that would grow past the limit is emitted first; a held joiner then begins the next
    // word.
    if (word_.size() + joiner_.size() + bytes.size() > longestWord) emitWord();
    word_ += joiner_;
    joiner_.clear();
    word_ += bytes;
}

void tokeniser::emitWord() {
    // A full-width stop ends its sentence here, just before the word that follows it, because
    // closing marks might still have come.
    if (afterTerminal_ && endsAtOnce_) endSentence();
    sink_({pieceKind::word, word_});
    // The piece is a view of word_, so the word is cleared only after the sink returns.
    word_.clear();
    sentenceOpen_ = true;
    afterTerminal_ = false;
    lineFeeds_ = 0;
}

void tokeniser::endWord() {
    if (!word_.empty()) emitWord();
    if (!joiner_.empty()) {
        // The joiner is no part of a word after all: a piece of its own.
        std::string held;
        held.swap(joiner_);
        other(held, false, held == "'" || held == "\xE2\x80\x99");
    }
}

void tokeniser::other(std::string_view bytes, bool terminal, bool closing) {
    if (afterTerminal_ && endsAtOnce_ && !closing) endSentence();
    flushSpace();
    sink_({pieceKind::other, bytes});
    sentenceOpen_ = true;
    // A closing mark keeps the state going, so white space after a stop and a quotation mark still
    // ends the sentence. In "3.14" the word "14" resets it and the sentence goes on.
    afterTerminal_ = terminal || (closing && afterTerminal_);
    lineFeeds_ = 0;
}

void tokeniser::space(std::string_view bytes) {
    if (afterTerminal_) {
        afterTerminal_ = false;
        endSentence();
    }
    space_ += bytes;
    // Only line feeds are counted, and spaces or carriage returns between them do not reset the
    // count, so CR LF CR LF is a blank line too. The white space so far is handed over before the
    // sentence end.
    if (bytes == "\n" && ++lineFeeds_ == 2) {
        flushSpace();
        endSentence();
    }
}

void tokeniser::flushSpace() {
    if (space_.empty()) return;
    sink_({pieceKind::space, space_});
    space_.clear();
}

void tokeniser::endSentence() {
    afterTerminal_ = false;
    endsAtOnce_ = false;
    // Ending twice does nothing, so a stop followed by a blank line gives one sentence end, and
    // leading blank lines give none.
    if (!sentenceOpen_) return;
    sentenceOpen_ = false;
    sink_({pieceKind::sentenceEnd, {}});
}

}  // namespace brantle

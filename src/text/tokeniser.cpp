#include "text/tokeniser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/tokenCharacters.h"
#include "unicode/utf8.h"

namespace brantle {

namespace {

using tokenCharacters::isApostrophe;
using tokenCharacters::isWordClass;

// The ideographic and full-width stops of scripts written without spaces.
bool endsWithoutSpace(int32_t c, textMode mode) {
    return mode == textMode::utf8 && (c == 0x3002 || c == 0xFF01 || c == 0xFF0E || c == 0xFF1F || c == 0xFF61);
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

// The classes of the ASCII characters, looked up in the Unicode tables once.
characterClass asciiClass(unsigned char c) {
    static const auto table = [] {
        std::array<characterClass, 128> t{};
        for (int32_t k = 0; k < 128; ++k) t[static_cast<size_t>(k)] = classOfCodePoint(k);
        return t;
    }();
    return table[c];
}

}  // namespace

tokeniser::tokeniser(textMode mode, pieceSink sink, std::string_view language)
    : mode_(mode), sink_(std::move(sink)), rules_(tokenRulesFor(language)) {}

void tokeniser::feed(std::string_view bytes) {
    size_t skip = 0;
    if (!carry_.empty()) {
        // Finish the cut sequence with the first bytes of this chunk.
        const size_t old = carry_.size();
        std::string joined = carry_;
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
    if (!pending_) flushSpace();
}

void tokeniser::settle() {
    if (!pending_) return;
    resolve(true);
    flushSpace();
}

void tokeniser::finish() {
    if (!carry_.empty()) {
        const std::string rest = std::move(carry_);
        carry_.clear();
        scan(rest.data(), rest.size(), rest.size(), true);
    }
    if (pending_)
        resolve(true);
    else if (!run_.empty())
        cutRun(true, true);
    flushSpace();
    endSentence();
}

size_t tokeniser::scan(const char* p, size_t n, size_t limit, bool final) {
    size_t i = 0;
    while (i < limit) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if (mode_ == textMode::bytes || b < 0x80) {
            add(std::string_view(p + i, 1), b, false);
            ++i;
            continue;
        }
        int32_t c = 0;
        size_t length = 0;
        const sequenceStatus status = readSequence(p + i, n - i, c, length);
        if (status == sequenceStatus::incomplete && !final) return i;
        if (status != sequenceStatus::complete) {
            add(std::string_view(p + i, 1), b, true);
            ++i;
            continue;
        }
        add(std::string_view(p + i, length), c, false);
        i += length;
    }
    return i;
}

void tokeniser::add(std::string_view bytes, int32_t codePoint, bool invalid) {
    characterClass k;
    if (invalid)
        k = characterClass::letter;  // taken as in byte mode
    else if (mode_ == textMode::bytes)
        k = byteClass(static_cast<unsigned char>(codePoint));
    else if (codePoint < 0x80)
        k = asciiClass(static_cast<unsigned char>(codePoint));
    else
        k = classOfCodePoint(codePoint);
    if (k == characterClass::space) {
        space(bytes);
        return;
    }
    if (pending_ && mayJoin_ && k == characterClass::digit) {
        // "80 000": the space goes into the run, to be cut with it.
        chars_.push_back({static_cast<uint32_t>(run_.size()), static_cast<uint32_t>(space_.size()),
                          spaceCode_, characterClass::space});
        run_ += space_;
        space_.clear();
        pending_ = mayJoin_ = false;
    }
    if (pending_) resolve(false);
    if (run_.empty()) flushSpace();  // the white space before the run goes first
    if (run_.size() + bytes.size() > longestWord) cutRun(false, false);
    chars_.push_back({static_cast<uint32_t>(run_.size()), static_cast<uint32_t>(bytes.size()),
                      invalid ? -1 : codePoint, k});
    run_ += bytes;
    if (codePoint == '.') runHasPoint_ = true;
    if (codePoint == '@' || codePoint == ':') runHasAddressMark_ = true;
}

void tokeniser::space(std::string_view bytes) {
    if (!run_.empty() && !pending_) endRun(bytes);
    if (pending_ && mayJoin_ && !space_.empty()) {
        // More white space than one space: no number goes on after it.
        mayJoin_ = false;
        if (!pointAtEnd_) resolve(false);
    }
    if (pending_) {
        space_ += bytes;
        if (bytes == "\n") ++pendingLineFeeds_;
        if (pendingLineFeeds_ == 2)
            resolve(true);
        else if (space_.size() >= longestWord)
            resolve(false);
        return;
    }
    if (afterTerminal_) endSentence();
    space_ += bytes;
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

// The run is complete. When it ends in a point after a word it may be an
// abbreviation, an initial or an ordinal, whose point depends on whether the
// text ends after it: then it waits for what follows.
//
// Where thousands are parted by a space, a run that ends in one to three
// digits waits too when one space follows: a group of three digits after it
// goes on with the number.
void tokeniser::endRun(std::string_view spaceAfter) {
    size_t i = chars_.size();
    bool point = false;
    while (i > 0 && !isWordChar(i - 1)) {
        if (chars_[i - 1].code == '.') point = true;
        --i;
    }
    pointAtEnd_ = point && i > 0;
    mayJoin_ = false;
    if (rules_.spacedThousands && i == chars_.size() && i > 0) {
        size_t digits = 0;
        while (digits < 4 && digits < i && chars_[i - 1 - digits].kind == characterClass::digit) ++digits;
        // A space, NO-BREAK SPACE or NARROW NO-BREAK SPACE.
        int32_t c = 0;
        if (spaceAfter == " ")
            c = ' ';
        else if (spaceAfter == "\u00a0")
            c = 0xA0;
        else if (spaceAfter == "\u202f")
            c = 0x202F;
        const bool group = digits >= 1 && digits <= 3 && (digits == i || !isWordChar(i - 1 - digits));
        mayJoin_ = group && c != 0;
        spaceCode_ = c;
    }
    if (pointAtEnd_ || mayJoin_) {
        pending_ = true;
        pendingLineFeeds_ = 0;
        return;
    }
    cutRun(false, true);
}

// Cuts the waiting run, then goes on with the white space held after it.
void tokeniser::resolve(bool textEnds) {
    pending_ = mayJoin_ = false;
    held_.swap(space_);  // the run's pieces go before its white space
    cutRun(textEnds, true);
    if (afterTerminal_) endSentence();
    space_.swap(held_);
    held_.clear();
    lineFeeds_ = pendingLineFeeds_;
    pendingLineFeeds_ = 0;
    if (lineFeeds_ >= 2) {
        flushSpace();
        endSentence();
    }
}

bool tokeniser::isWordChar(size_t i) const { return i < chars_.size() && isWordClass(chars_[i].kind); }

std::string_view tokeniser::bytes(size_t from, size_t to) const {
    const size_t a = from < chars_.size() ? chars_[from].at : run_.size();
    const size_t b = to < chars_.size() ? chars_[to].at : run_.size();
    return std::string_view(run_).substr(a, b - a);
}

std::string_view tokeniser::lowered(size_t from, size_t to) {
    scratch_.clear();
    for (size_t k = from; k < to; ++k) {
        const int32_t c = chars_[k].code;
        if (c == 0x2019)
            scratch_ += '\'';
        else if (c >= 'A' && c <= 'Z')
            scratch_ += static_cast<char>(c - 'A' + 'a');
        else
            scratch_ += bytes(k, k + 1);
    }
    return scratch_;
}

// Cuts run_ into tokens and hands them over. textEnds: nothing but white space
// follows before a blank line or the end of the input. Unless whole, the run
// goes on: its last token is kept as the start of the rest.
void tokeniser::cutRun(bool textEnds, bool whole) {
    tokens_.clear();
    urlFailsBefore_ = 0;
    const size_t n = chars_.size();
    size_t i = 0;
    while (i < n) {
        if (chars_[i].kind == characterClass::space) {  // a space left between two numbers
            push(i, i + 1, pieceKind::space);
            ++i;
            continue;
        }
        size_t e = urlEnd(i);
        if (e > i) {
            push(i, e, pieceKind::other);
            i = e;
            continue;
        }
        e = apostropheWordEnd(i);
        if (e > i) {
            push(i, e, pieceKind::word);
            i = e;
            continue;
        }
        if (!isWordChar(i)) {
            e = markEnd(i);
            push(i, e, pieceKind::other);
            i = e;
            continue;
        }
        e = abbreviationEnd(i, textEnds && whole);
        if (e > i) {
            push(i, e, pieceKind::word);
            i = e;
            continue;
        }
        e = wordEnd(i);
        if (!rules_.elisions.empty()) {
            size_t a = i + 1;
            while (a < e && !isApostrophe(chars_[a].code)) ++a;
            if (a + 1 < e && listed(rules_.elisions, lowered(i, a)) && !listed(rules_.wholeWords, lowered(i, e))) {
                push(i, a + 1, pieceKind::word);
                i = a + 1;
                continue;
            }
        }
        if (rules_.splitHours) {
            // "20h30" as "20", "h" and "30".
            size_t h = i;
            while (h < e && chars_[h].kind == characterClass::digit) ++h;
            size_t m = h + 1;
            while (m < e && chars_[m].kind == characterClass::digit) ++m;
            if (h > i && h < e && (chars_[h].code == 'h' || chars_[h].code == 'H') && m == e) {
                push(i, h, pieceKind::word);
                push(h, h + 1, pieceKind::word);
                if (h + 1 < e) push(h + 1, e, pieceKind::word);
                i = e;
                continue;
            }
        }
        if (!rules_.numberUnits.empty() && chars_[i].kind == characterClass::digit) {
            // "5pm" as "5" and "pm".
            size_t u = i;
            while (u < e && !isLetterClass(chars_[u].kind)) ++u;
            size_t v = u;
            while (v < e && isLetterClass(chars_[v].kind)) ++v;
            if (u < e && v == e && chars_[u - 1].kind == characterClass::digit &&
                listed(rules_.numberUnits, lowered(u, e))) {
                push(i, u, pieceKind::word);
                push(u, e, pieceKind::word);
                i = e;
                continue;
            }
        }
        const size_t clitic = cliticStart(i, e);
        push(i, clitic, pieceKind::word);
        if (clitic < e) push(clitic, e, pieceKind::word);
        i = e;
    }
    size_t emitted = tokens_.size();
    if (!whole && emitted > 1) --emitted;
    for (size_t k = 0; k < emitted; ++k) emit(tokens_[k]);
    if (emitted == tokens_.size()) {
        run_.clear();
        chars_.clear();
        runHasPoint_ = runHasAddressMark_ = false;
        return;
    }
    // Keep the last token as the start of the rest of the run.
    runHasPoint_ = runHasAddressMark_ = false;
    const size_t from = tokens_.back().from;
    const uint32_t offset = chars_[from].at;
    run_.erase(0, offset);
    chars_.erase(chars_.begin(), chars_.begin() + static_cast<std::ptrdiff_t>(from));
    for (character& c : chars_) {
        c.at -= offset;
        if (c.code == '.') runHasPoint_ = true;
        if (c.code == '@' || c.code == ':') runHasAddressMark_ = true;
    }
}

void tokeniser::push(size_t from, size_t to, pieceKind kind) {
    tokens_.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(to), kind});
}

void tokeniser::emit(const token& t) {
    if (t.kind == pieceKind::space) {
        if (afterTerminal_) endSentence();
        flushSpace();
        sink_({pieceKind::space, bytes(t.from, t.to)});
        return;
    }
    const characterClass first = chars_[t.from].kind;
    bool closing = t.kind == pieceKind::other;
    for (size_t k = t.from; k < t.to && closing; ++k) closing = chars_[k].kind == characterClass::closing;
    const bool terminal = t.kind == pieceKind::other && first == characterClass::sentenceEnd;
    if (afterTerminal_ && endsAtOnce_ && !closing) endSentence();
    flushSpace();
    sink_({t.kind, bytes(t.from, t.to)});
    sentenceOpen_ = true;
    afterTerminal_ = terminal || (closing && afterTerminal_);
    lineFeeds_ = 0;
    if (terminal && endsWithoutSpace(chars_[t.from].code, mode_)) endsAtOnce_ = true;
}

}  // namespace brantle

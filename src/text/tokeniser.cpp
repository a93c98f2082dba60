#include "text/tokeniser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "unicode/utf8.h"

namespace brantle {

namespace {

bool isApostrophe(int32_t c) { return c == '\'' || c == 0x2019; }
bool isHyphen(int32_t c) { return c == '-' || c == 0x2010 || c == 0x2011; }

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

// Characters whose runs are one token ("...", "--", "***", "<<").
bool repeats(int32_t c) {
    switch (c) {
        case '.': case '-': case '*': case '=': case '_': case '~': case '#': case '+':
        case '<': case '>': case '/': case '\\': case '|': case '^':
            return true;
        default:
            return false;
    }
}

bool isAsciiLetter(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr std::string_view emoticons[] = {":)", ":-)", ":(", ":-(", ";)", ";-)", ":D", ":-D",
                                          ":P", ":-P", ":p", ":-p", "=)", "(:", ":/", ":o", "^_^"};

// The top-level domains that make "name.com" an address without a scheme.
constexpr std::string_view domainEnds[] = {"com", "edu", "gov", "info", "net", "org"};

// File name extensions, in small letters: "report.pdf" is one word.
constexpr std::string_view fileExtensions[] = {"doc", "docx", "gif", "htm", "html", "jpg", "pdf", "png",
                                               "ppt", "txt", "url", "xls", "xlsx", "zip"};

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

// A URL with a scheme ("https://") or "www.", an address with a known
// top-level domain ("name.com", "name.org/path") or an e-mail address.
size_t tokeniser::urlEnd(size_t i) {
    if ((!runHasPoint_ && !runHasAddressMark_) || i < urlFailsBefore_ || !isWordChar(i) ||
        (i > 0 && isWordChar(i - 1)))
        return i;
    const size_t n = chars_.size();
    size_t e = i;
    size_t letters = 0;
    while (letters < 11 && isAsciiLetter(code(i + letters))) ++letters;
    bool toEnd = false;
    if (letters >= 2 && letters <= 10 && code(i + letters) == ':' && code(i + letters + 1) == '/' &&
        code(i + letters + 2) == '/')
        toEnd = true;
    else if ((letters == 3 && code(i + 3) == '.' && lowered(i, i + 3) == "www") ||
             (letters == 6 && code(i + 6) == ':' && lowered(i, i + 6) == "mailto"))
        toEnd = true;
    if (!toEnd) {
        // user@host.domain, or host.domain with a known domain.
        size_t j = i;
        auto localChar = [&](size_t k) {
            const int32_t c = code(k);
            return isWordChar(k) || c == '.' || c == '_' || c == '+' || c == '-';
        };
        while (localChar(j)) ++j;
        size_t hostStart = i;
        bool mail = false;
        if (code(j) == '@' && j > i) {
            mail = true;
            hostStart = j + 1;
        } else {
            j = i;
        }
        // Labels of word characters and hyphens, parted by single points.
        size_t k = hostStart;
        size_t labels = 0;
        size_t lastLabel = k;
        while (isWordChar(k)) {
            lastLabel = k;
            while (isWordChar(k) || (isHyphen(code(k)) && isWordChar(k + 1))) ++k;
            ++labels;
            if (code(k) == '.' && isWordChar(k + 1))
                ++k;
            else
                break;
        }
        const bool known = labels >= 2 && listed(domainEnds, lowered(lastLabel, k));
        if ((mail ? labels >= 1 : known) && !isWordChar(k)) {
            if (mail) return k;
            e = k;
            if (code(k) != '/') return k;
            toEnd = true;
        } else {
            urlFailsBefore_ = std::max(j, k);
            return i;
        }
    }
    e = n;
    // Punctuation at the end belongs to the text around the URL, and so does
    // a closing bracket that opened before it.
    int open = 0;
    for (size_t k = i; k < e; ++k) open += code(k) == '(' ? 1 : code(k) == ')' ? -1 : 0;
    while (e > i + 1) {
        const int32_t c = code(e - 1);
        const bool trailing = c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' ||
                              c == '"' || c == '\'' || c == ']' || c == '}' || c == '>' || c == 0xBB ||
                              c == 0x201D || c == 0x2019;
        if (c == ')' && open < 0) {
            ++open;
            --e;
            continue;
        }
        if (!trailing) break;
        --e;
    }
    return e;
}

// An abbreviation that starts at word start i: the longest of the
// language's list, letter groups each with a point, an initial or an
// ordinal. textEnds: nothing but white space follows the run.
size_t tokeniser::abbreviationEnd(size_t i, bool textEnds) {
    if (!runHasPoint_) return i;
    const size_t n = chars_.size();
    // The last character of the text but for punctuation after it.
    auto atEnd = [&](size_t point) {
        if (!textEnds) return false;
        for (size_t k = point + 1; k < n; ++k)
            if (isWordChar(k)) return false;
        return true;
    };
    if (chars_[i].kind == characterClass::digit) {
        if (!rules_.ordinals) return i;
        size_t j = i;
        while (j < n && chars_[j].kind == characterClass::digit) ++j;
        if (code(j) == '.' && !isWordChar(j + 1) && !atEnd(j) && (i == 0 || !isWordChar(i - 1))) return j + 1;
        return i;
    }
    // Candidates end at each point of letters, points, apostrophes and
    // hyphens from i, up to a length that no abbreviation reaches.
    constexpr size_t longest = 24;
    size_t best = i;
    size_t groups = 0;        // letter groups each closed by a point
    size_t groupLength = 0;   // letters in the open group
    bool dotted = true;       // every group so far has one to three letters
    for (size_t k = i; k < n && k < i + longest; ++k) {
        const int32_t c = chars_[k].code;
        if (c == '.') {
            if (groupLength == 0) break;
            ++groups;
            if (groupLength > 3) dotted = false;
            groupLength = 0;
            const std::string_view candidate = bytes(i, k + 1);
            bool known = listed(rules_.abbreviations, candidate);
            if (!known && isAsciiLetter(chars_[i].code) && !rules_.abbreviations.empty()) {
                // The same with its first letter in the other case ("T.ex.").
                flipped_.assign(candidate);
                flipped_[0] = static_cast<char>(flipped_[0] ^ 0x20);
                known = listed(rules_.abbreviations, flipped_);
            }
            if (known || (dotted && groups >= 2 && !isWordChar(k + 1))) best = k + 1;
            if (groups == 1 && k == i + 1 && chars_[i].kind == characterClass::upperLetter && !atEnd(k) &&
                !isWordChar(k + 1))
                best = k + 1;
            continue;
        }
        if (isLetterClass(chars_[k].kind) || chars_[k].kind == characterClass::mark) {
            ++groupLength;
            continue;
        }
        if (isApostrophe(c) || isHyphen(c)) {
            dotted = false;
            continue;
        }
        break;
    }
    if (best > i && i > 0 && isWordChar(i - 1)) return i;
    return best;
}

// A word written with an apostrophe first ("'t"), where the language has them.
size_t tokeniser::apostropheWordEnd(size_t i) {
    if (rules_.apostropheWords.empty() || !isApostrophe(code(i)) || !isWordChar(i + 1)) return i;
    if (i > 0 && isWordChar(i - 1)) return i;
    size_t e = i + 1;
    while (isWordChar(e)) ++e;
    if (!listed(rules_.apostropheWords, lowered(i, e))) return i;
    if (isHyphen(code(e)) && isWordChar(e + 1)) return wordEnd(e + 1);  // "'s-Hertogenbosch"
    return e;
}

// A telephone number written with hyphens (713-853-3989, 345-9945,
// 1-800-555-0199, 77042-2016), which stays whole where hyphens are cut.
size_t tokeniser::phoneNumberEnd(size_t i) const {
    size_t groups[5];
    size_t count = 0;
    size_t k = i;
    while (count < 5) {
        size_t start = k;
        while (k < chars_.size() && chars_[k].code >= '0' && chars_[k].code <= '9') ++k;
        if (k == start) return i;
        groups[count++] = k - start;
        if (code(k) == '-' && code(k + 1) >= '0' && code(k + 1) <= '9')
            ++k;
        else
            break;
    }
    if (isWordChar(k) || count < 2) return i;
    const size_t* g = groups;
    if (count == 4 && g[0] == 1) ++g, --count;
    const bool local = count == 2 && ((g[0] == 3 && g[1] == 4) || (g[0] == 5 && g[1] == 4) || (g[0] == 1 && g[1] == 4));
    const bool full = count == 3 && g[0] == 3 && g[1] == 3 && g[2] == 4;
    return local || full ? k : i;
}

size_t tokeniser::wordEnd(size_t i) {
    if (rules_.splitHyphens) {
        const size_t phone = phoneNumberEnd(i);
        if (phone > i) return phone;
    }
    const size_t n = chars_.size();
    size_t j = i;
    size_t part = i;  // where the part after the last hyphen starts
    while (j < n) {
        const characterClass k = chars_[j].kind;
        if (isWordClass(k) || k == characterClass::format) {
            ++j;
            continue;
        }
        const int32_t c = chars_[j].code;
        if (j > i && isJoiner(c, mode_) && isWordChar(j + 1)) {
            if (isHyphen(c)) {
                if (rules_.splitHyphens && !hyphenJoins(part, j)) break;
                part = j + 1;
            }
            ++j;
            continue;
        }
        if ((c == '.' || c == ',' || c == ':' || c == '/') && j > i && chars_[j - 1].kind == characterClass::digit &&
            j + 1 < n && chars_[j + 1].kind == characterClass::digit) {
            ++j;
            continue;
        }
        if (k == characterClass::space && rules_.spacedThousands && j > i &&
            chars_[j - 1].kind == characterClass::digit) {
            size_t d = j + 1;
            while (d < n && d < j + 5 && chars_[d].kind == characterClass::digit) ++d;
            if (d == j + 4 && !isWordChar(d)) {
                j = d;
                continue;
            }
        }
        // "A&E", "AT&T"; "comp.sources.unix"; "notes.txt".
        if (c == '&' && j > i && isLetterClass(chars_[j - 1].kind) && j + 1 < n && isLetterClass(chars_[j + 1].kind)) {
            ++j;
            continue;
        }
        if (c == '.' && j > i && isWordChar(j + 1)) {
            const bool small = chars_[j - 1].kind == characterClass::lowerLetter &&
                               chars_[j + 1].kind == characterClass::lowerLetter;
            if (small) {
                ++j;
                continue;
            }
            size_t e = j + 1;
            while (e < n && isAsciiLetter(chars_[e].code) && e < j + 6) ++e;
            if (!isWordChar(e) && listed(fileExtensions, lowered(j + 1, e))) {
                j = e;
                continue;
            }
        }
        if (rules_.trailingHyphen && j > i && isHyphen(c) && (j + 1 == n || code(j + 1) == ',' || code(j + 1) == '/'))
            ++j;
        break;
    }
    return j;
}

// Whether the hyphen at `at` joins where the language cuts at hyphens: after
// one of its prefixes that stay joined ("non-stop").
bool tokeniser::hyphenJoins(size_t start, size_t at) {
    return !rules_.hyphenPrefixes.empty() && listed(rules_.hyphenPrefixes, lowered(start, at));
}

// Where a hyphenated pronoun at the end of the word i..end starts ("dit-il",
// "va-t-il"); end when there is none.
size_t tokeniser::cliticStart(size_t i, size_t end) {
    if (rules_.hyphenClitics.empty()) return end;
    size_t h = end;
    while (h > i && !isHyphen(chars_[h - 1].code)) --h;
    if (h <= i + 2) return end;  // no hyphen, or too little before it
    --h;
    if (!listed(rules_.hyphenClitics, lowered(h + 1, end)) || listed(rules_.wholeWords, lowered(i, end))) return end;
    if (h >= i + 3 && (chars_[h - 1].code == 't' || chars_[h - 1].code == 'T') && isHyphen(chars_[h - 2].code))
        h -= 2;  // the t of "va-t-il"
    return h;
}

// A piece of punctuation or symbols that starts at i.
size_t tokeniser::markEnd(size_t i) const {
    const size_t n = chars_.size();
    const int32_t c = chars_[i].code;
    for (std::string_view e : emoticons) {
        if (e.size() > n - i) continue;
        size_t k = 0;
        while (k < e.size() && chars_[i + k].code == static_cast<unsigned char>(e[k])) ++k;
        if (k == e.size() && !isWordChar(i + k)) return i + k;
    }
    if ((c == '`' || c == '\'' || c == 0x2018 || c == 0x2019) && code(i + 1) == c) return i + 2;
    if (rules_.commaQuotes && c == ',' && code(i + 1) == ',') return i + 2;
    size_t e = i + 1;
    if (repeats(c)) {
        while (code(e) == c) ++e;
    } else if ((c == '!' || c == '?') && rules_.joinMarks) {
        while (code(e) == '!' || code(e) == '?') ++e;
    }
    return e;
}

}  // namespace brantle

// The tokeniser's cutting of a complete run: where a URL, an abbreviation,
// a number, a word or a mark that starts at a character ends.
#include "text/tokeniser.h"

#include <algorithm>
#include <array>

#include "text/tokenCharacters.h"

namespace brantle {

namespace {

using tokenCharacters::isApostrophe;
using tokenCharacters::isWordClass;

bool isHyphen(int32_t c) { return c == '-' || c == 0x2010 || c == 0x2011; }

bool isJoiner(int32_t c, textMode mode) {
    if (c == '\'' || c == '-') return true;
    return mode == textMode::utf8 && (c == 0x2019 || c == 0x2010 || c == 0x2011);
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

}  // namespace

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

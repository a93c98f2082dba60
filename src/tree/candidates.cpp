#include "tree/candidates.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/console.h"
#include "base/counters.h"
#include "data/trainingPair.h"
#include "rules/apply.h"
#include "rules/store.h"
#include "tree/inductionContext.h"
#include "unicode/utf8.h"

namespace brantle {
namespace {

// Counts the template of one addCandidates call or one specialise level.
struct templateInUse {
    templateInUse() { ++RuleTemplateCount; }
    ~templateInUse() { --RuleTemplateCount; }
    templateInUse(const templateInUse&) = delete;
    templateInUse& operator=(const templateInUse&) = delete;
};

// Keeps a live-object counter raised for as long as the work it stands
// for runs: a template or a short rule under construction.
struct liveCount {
    instanceCount& counter;
    explicit liveCount(instanceCount& c) : counter(c) { ++counter; }
    ~liveCount() { --counter; }
    liveCount(const liveCount&) = delete;
    liveCount& operator=(const liveCount&) = delete;
};

void splitBytes(const char* text, size_t length, cutText& out) {
    out.text = text;
    out.codes.resize(length);
    out.starts.resize(length + 1);
    for (size_t i = 0; i < length; ++i) {
        out.codes[i] = static_cast<unsigned char>(text[i]);
        out.starts[i] = i;
    }
    out.starts[length] = length;
}

// Decodes text as UTF-8. False when it is not valid UTF-8. A NUL byte is a
// character of its own.
bool splitUTF8(const char* text, size_t length, cutText& out, std::string& copy) {
    // The decoder may look at the bytes after the last character; a private
    // NUL-terminated copy keeps it inside the text.
    copy.assign(text, length);
    out.text = text;
    out.codes.assign(length + 1, 0);
    out.starts.clear();
    size_t stored = 0;
    size_t pos = 0;
    for (;;) {
        size_t end = pos;
        while (end < length && copy[end] != '\0') ++end;
        if (end > pos) {
            bool valid = true;
            const int n = utf8ToCodePoints(out.codes.data() + stored, copy.data() + pos, end - pos, valid);
            if (!valid || n < 0) return false;
            size_t walked = 0;
            size_t i = pos;
            while (i < end) {
                out.starts.push_back(i);
                ++walked;
                i += utf8SequenceLength(static_cast<unsigned char>(copy[i]));
            }
            if (i != end || walked != static_cast<size_t>(n)) return false;
            stored += walked;
        }
        if (end == length) break;
        out.codes[stored++] = 0;
        out.starts.push_back(end);
        pos = end + 1;
    }
    out.codes.resize(stored);
    out.starts.push_back(length);
    return true;
}

// Cuts the full form and the lemma of a pair into characters, both in the
// same way: code points in UTF-8 mode, bytes otherwise. A pair that is not
// UTF-8 is cut into bytes whole, as rules then match it byte by byte.
void cutPair(const trainingPair& pair, textMode mode, candidateBuffers& b) {
    const char* w = pair.word ? pair.word : "";
    const char* l = pair.lemma ? pair.lemma : "";
    const size_t wl = pair.word ? static_cast<size_t>(pair.wordLength) : 0;
    const size_t ll = pair.lemma ? static_cast<size_t>(pair.lemmaLength) : 0;
    if (mode == textMode::utf8 && splitUTF8(w, wl, b.word, b.copy) && splitUTF8(l, ll, b.lemma, b.copy)) return;
    splitBytes(w, wl, b.word);
    splitBytes(l, ll, b.lemma);
}

// Longest-common-run alignment over [ws, we) of the word and [ls, le) of the
// lemma, appended to t. Kept on an explicit stack (left part, run, right part
// popped in this order) so that long texts cannot exhaust the call stack.
void align(const cutText& w, const cutText& l, ruleTemplate& t, std::vector<alignmentTask>& stack) {
    stack.clear();
    stack.push_back({0, w.count(), 0, l.count(), true, true, 0});
    const int32_t* wc = w.codes.data();
    const int32_t* lc = l.codes.data();
    while (!stack.empty()) {
        const alignmentTask k = stack.back();
        stack.pop_back();
        if (k.run > 0) {
            t.wordMarks.append(k.run, '=');
            t.lemmaMarks.append(k.run, '=');
            continue;
        }
        size_t best = 0, bx = 0, by = 0;
        for (size_t x = k.ws; x + best < k.we; ++x) {
            for (size_t y = k.ls; y + best < k.le; ++y) {
                size_t n = 0;
                while (x + n < k.we && y + n < k.le && wc[x + n] == lc[y + n]) ++n;
                if (n > best) {
                    best = n;
                    bx = x;
                    by = y;
                }
            }
        }
        // A run at an inner edge of the word segment loses the character at
        // that edge, so that common stretches of the word never touch.
        if (best > 0 && bx == k.ws && !k.atStart) {
            ++bx;
            ++by;
            --best;
        }
        if (best > 0 && bx + best == k.we && !k.atEnd) --best;
        if (best == 0) {
            t.wordMarks.append(k.we - k.ws, '#');
            t.lemmaMarks.append(k.le - k.ls, '#');
            continue;
        }
        if (!(bx + best == k.we && by + best == k.le))
            stack.push_back({bx + best, k.we, by + best, k.le, false, k.atEnd, 0});
        stack.push_back({0, 0, 0, 0, false, false, best});
        if (!(bx == k.ws && by == k.ls)) stack.push_back({k.ws, bx, k.ls, by, k.atStart, false, 0});
    }
}

void keepLeadingCommonRun(std::string& marks) {
    const size_t run = marks.find_first_not_of('=');
    if (run != std::string::npos) marks.replace(run, marks.size() - run, marks.size() - run, '#');
}

// Raw texts with outer wildcards written as ':' -> short notation with anchors.
void normaliseShortTexts(std::string& p, std::string& r) {
    if (!p.empty() && p[0] == ':' && !r.empty() && r[0] == ':') {
        p.erase(0, 1);
        r.erase(0, 1);
    } else {
        if (p.empty() || (p[0] != ':' && p[0] != '^')) p.insert(0, 1, '^');
        if (r.empty() || (r[0] != ':' && r[0] != '^')) r.insert(0, 1, '^');
    }
    if (p.empty() && r.empty()) return;
    // An empty text gets its '$' like any text that does not end in a wildcard.
    if (!p.empty() && !r.empty() && p.back() == ':' && r.back() == ':') {
        p.pop_back();
        r.pop_back();
    } else {
        p += '$';
        r += '$';
    }
}

// The rule of the marks of t over the cut texts, in short notation.
void buildShortTexts(const cutText& w, const cutText& l, const ruleTemplate& t, std::string& pattern,
                     std::string& replacement) {
    const std::string& wm = t.wordMarks;
    const std::string& lm = t.lemmaMarks;
    // Marks beyond the characters are ignored; characters beyond the marks
    // are copied literally at the end.
    const size_t nw = wm.size() < w.count() ? wm.size() : w.count();
    const size_t nl = lm.size() < l.count() ? lm.size() : l.count();
    pattern.clear();
    replacement.clear();
    size_t wi = 0, li = 0;
    bool colonWritten = false;
    if (nw > 0) {
        while (li < nl) {
            for (; wi < nw && wm[wi] != '='; ++wi) {
                pattern.append(w.text + w.starts[wi], w.bytes(wi));
                colonWritten = false;
            }
            for (; li < nl && lm[li] != '='; ++li) {
                replacement.append(l.text + l.starts[li], l.bytes(li));
                colonWritten = false;
            }
            for (; wi < nw && li < nl && wm[wi] == '=' && lm[li] == '='; ++wi, ++li) {
                if (!colonWritten) {
                    pattern += ':';
                    replacement += ':';
                    colonWritten = true;
                }
            }
            if (wi >= nw) break;
        }
    }
    pattern.append(w.text + w.starts[wi], w.starts[w.count()] - w.starts[wi]);
    replacement.append(l.text + l.starts[li], l.starts[l.count()] - l.starts[li]);
    normaliseShortTexts(pattern, replacement);
}

// Whether the short rule in the buffers is more specific than parentRule
// (if given) and turns the cut full form into exactly its lemma. Leaves the
// rule in full notation in the buffers.
bool validCandidate(candidateBuffers& b, size_t lemmaLength, const rulePair* parentRule,
                    inductionContext& context) {
    fullRulePair::toFullNotation(b.shortPattern.c_str(), b.shortReplacement.c_str(), b.fullPattern,
                                 b.fullReplacement);
    if (parentRule && comparePatterns(b.fullPattern.c_str(), parentRule->pattern()) != 2) return false;
    // Buffers of their own: the judgement buffers may still hold the
    // judgement of the node's own rule.
    ruleOutput& out = context.checked;
    if (!applyRule(b.fullPattern.c_str(), b.fullReplacement.c_str(), b.word.text, b.word.starts.back(), out,
                   context.apply))
        return false;
    return out.lemmaLength == lemmaLength &&
           (lemmaLength == 0 || std::memcmp(out.lemma.data(), b.lemma.text, lemmaLength) == 0);
}

void convert(ruleTemplate& t, const boundaryMark& m) {
    t.wordMarks[m.word] = '#';
    t.lemmaMarks[m.lemma] = '#';
}

void copyTemplate(const ruleTemplate& from, ruleTemplate& to) {
    to.wordMarks.assign(from.wordMarks);
    to.lemmaMarks.assign(from.lemmaMarks);
}

// Hands the rule that validCandidate left in the buffers to the sink.
void propose(candidateSink& sink, const candidateBuffers& b) {
    sink.take(b.fullPattern.c_str(), b.fullReplacement.c_str());
}

// Hands every candidate to the store; whether the store already held it
// makes no difference to the extraction.
class storeSink final : public candidateSink {
public:
    explicit storeSink(candidateStore& store) : store_(store) {}
    void take(const char* pattern, const char* replacement) override {
        bool isNew = false;
        store_.candidateFor(pattern, replacement, isNew);
    }

private:
    candidateStore& store_;
};

int printLength(uint64_t length) {
    return length > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

// Tries every single conversion of the marks from first on and proposes the
// valid rules; returns how many there were.
int singleConversions(candidateBuffers& b, size_t lemmaLength, candidateSink& sink, const searchLevel& level,
                      const rulePair* parentRule, inductionContext& context) {
    int found = 0;
    for (size_t k = level.next; k <= level.marks.size(); ++k) {
        copyTemplate(level.t, b.converted);
        convert(b.converted, level.marks[k - 1]);
        const liveCount shortRule(ShortRulePairCount);
        buildShortTexts(b.word, b.lemma, b.converted, b.shortPattern, b.shortReplacement);
        if (validCandidate(b, lemmaLength, parentRule, context)) {
            propose(sink, b);
            ++found;
        }
    }
    return found;
}

// The most conversions (candidate rules built and checked) the search below
// tries for one pair, over all the nodes of a pass that search for it. The
// search grows about fourfold with every few characters of a pair whose
// short conversions give no valid rule; pairs of real word lists need far
// fewer (see the README, beside -R). A pair that reaches the limit keeps the
// candidates found so far, with a warning; when there are none, it gets the
// rule that the deepest level of the search would have given: the whole pair
// written out, without wildcards, and so it does at every later node. Each
// conversion costs time in proportion to the pair's length, so a long pair
// gets fewer: at most conversionBytesPerPair / (bytes of full form and lemma).
constexpr size_t conversionsPerPair = 10000;
constexpr size_t conversionBytesPerPair = 160000;

size_t conversionsFor(size_t pairBytes) {
    return std::min(conversionsPerPair, conversionBytesPerPair / std::max<size_t>(pairBytes, 1));
}

// Proposes the rule of t with every common character literal, if it is
// valid; returns 1 when it was.
int wholePair(candidateBuffers& b, size_t lemmaLength, candidateSink& sink, const ruleTemplate& t,
              const rulePair* parentRule, inductionContext& context) {
    copyTemplate(t, b.converted);
    std::replace(b.converted.wordMarks.begin(), b.converted.wordMarks.end(), '=', '#');
    std::replace(b.converted.lemmaMarks.begin(), b.converted.lemmaMarks.end(), '=', '#');
    const liveCount shortRule(ShortRulePairCount);
    buildShortTexts(b.word, b.lemma, b.converted, b.shortPattern, b.shortReplacement);
    if (!validCandidate(b, lemmaLength, parentRule, context)) return 0;
    propose(sink, b);
    return 1;
}

// A level that finds a valid rule by one more literal ends its branch; one
// that finds none goes one level deeper below each of its marks in turn,
// where the converted template is numbered afresh and only marks after the
// converted one's number are tried. The depth-first search keeps its levels
// in the buffers (an explicit stack) so that long words cannot exhaust the
// call stack. spent (if given) holds the conversions tried for the pair at
// earlier nodes, and the search adds its own.
int specialiseText(candidateBuffers& b, size_t lemmaLength, candidateSink& sink, const ruleTemplate& t,
                   const rulePair* parentRule, int first, inductionContext& context, uint32_t* spent) {
    const size_t most = conversionsFor(b.word.starts.back() + lemmaLength);
    const size_t before = spent != nullptr ? *spent : 0;
    if (before >= most) return wholePair(b, lemmaLength, sink, t, parentRule, context);
    std::vector<searchLevel>& levels = b.levels;
    size_t depth = 0;
    int found = 0;
    size_t tried = before;  // conversions
    // Opens levels[depth] on source with the given mark (if any) made
    // literal and runs its single conversions; keeps the level (and its
    // template in use) only when it must search deeper. levels[depth] must
    // exist: source may be a level below it, which growing the stack would move.
    auto enter = [&](const ruleTemplate& source, const boundaryMark* literal, size_t from) {
        ++RuleTemplateCount;
        searchLevel& level = levels[depth];
        copyTemplate(source, level.t);
        if (literal != nullptr) convert(level.t, *literal);
        level.next = from;
        boundaryMarks(level.t, context.apply.suffixOnly, level.marks);
        if (from <= level.marks.size()) tried += level.marks.size() + 1 - from;
        const int n = singleConversions(b, lemmaLength, sink, level, parentRule, context);
        found += n;
        if (n > 0 || level.next > level.marks.size()) {
            --RuleTemplateCount;
            return;
        }
        ++depth;
    };
    if (levels.empty()) levels.emplace_back();
    enter(t, nullptr, first > 1 ? static_cast<size_t>(first) : 1);
    while (depth > 0) {
        if (tried >= most) {
            std::fprintf(context.err, "Too much work for training pair %.*s\t%.*s: stopped after %zu candidate rules\n",
                         printLength(b.word.starts.back()), b.word.text, printLength(lemmaLength), b.lemma.text,
                         tried);
            for (; depth > 0; --depth) --RuleTemplateCount;  // the levels still open
            if (found == 0) found = wholePair(b, lemmaLength, sink, t, parentRule, context);
            break;
        }
        if (levels.size() == depth) levels.emplace_back();
        searchLevel& top = levels[depth - 1];
        if (top.next > top.marks.size()) {
            --depth;
            --RuleTemplateCount;
            continue;
        }
        const size_t k = top.next++;
        enter(top.t, &top.marks[k - 1], k + 1);
    }
    if (spent != nullptr) *spent = static_cast<uint32_t>(std::min(tried, most));
    return found;
}

size_t lemmaLengthOf(const trainingPair& pair) {
    return pair.lemma ? static_cast<size_t>(pair.lemmaLength) : 0;
}

}  // namespace

void alignPair(const trainingPair& pair, ruleTemplate& t, textMode mode) {
    candidateBuffers b;
    cutPair(pair, mode, b);
    t.wordMarks.clear();
    t.lemmaMarks.clear();
    align(b.word, b.lemma, t, b.alignment);
}

void applyParentMask(ruleTemplate& t, const std::string& matchMask, bool suffixOnly) {
    // Each pair of common characters is looked at once, in order; turning one
    // into literals does not move the count on to a later '='.
    std::string& wm = t.wordMarks;
    std::string& lm = t.lemmaMarks;
    for (size_t i = 0, j = 0;; ++i, ++j) {
        while (i < wm.size() && wm[i] != '=') ++i;
        while (j < lm.size() && lm[j] != '=') ++j;
        if (i == wm.size() || j == lm.size()) break;
        if (i < matchMask.size() && matchMask[i] == '#') {
            wm[i] = '#';
            lm[j] = '#';
        }
    }
    if (suffixOnly) {
        keepLeadingCommonRun(t.wordMarks);
        keepLeadingCommonRun(t.lemmaMarks);
    }
}

void makeShortRulePair(const trainingPair& pair, const ruleTemplate& t, shortRulePair& out, textMode mode) {
    candidateBuffers b;
    cutPair(pair, mode, b);
    buildShortTexts(b.word, b.lemma, t, out.pattern, out.replacement);
}

void normaliseShortRulePair(shortRulePair& s) { normaliseShortTexts(s.pattern, s.replacement); }

bool isValidCandidate(const shortRulePair& s, const trainingPair& pair, const rulePair* parentRule,
                      inductionContext& context) {
    candidateBuffers& b = context.extraction;
    cutPair(pair, context.apply.mode, b);
    b.shortPattern = s.pattern;
    b.shortReplacement = s.replacement;
    return validCandidate(b, lemmaLengthOf(pair), parentRule, context);
}

std::vector<boundaryMark> boundaryMarks(const ruleTemplate& t, bool suffixOnly) {
    std::vector<boundaryMark> marks;
    boundaryMarks(t, suffixOnly, marks);
    return marks;
}

void boundaryMarks(const ruleTemplate& t, bool suffixOnly, std::vector<boundaryMark>& marks) {
    const std::string& wm = t.wordMarks;
    const std::string& lm = t.lemmaMarks;
    marks.clear();
    size_t from = 0;
    for (size_t i = 0; i < wm.size(); ++i) {
        if (wm[i] != '=') continue;
        size_t j = from;
        while (j < lm.size() && lm[j] != '=') ++j;
        if (j == lm.size()) break;  // the lemma has no '=' left to pair with
        from = j + 1;
        bool edge = (i + 1 < wm.size() && wm[i + 1] == '#') || (j + 1 < lm.size() && lm[j + 1] == '#') ||
                    (i > 0 && wm[i - 1] == '#') || (j > 0 && lm[j - 1] == '#');
        if (!suffixOnly) edge = edge || i == 0 || i + 1 == wm.size() || j == 0 || j + 1 == lm.size();
        if (edge) marks.push_back({i, j});
    }
}

int specialise(const trainingPair& pair, candidateSink& sink, const ruleTemplate& t, const rulePair* parentRule,
               int first, inductionContext& context) {
    candidateBuffers& b = context.extraction;
    cutPair(pair, context.apply.mode, b);
    return specialiseText(b, lemmaLengthOf(pair), sink, t, parentRule, first, context, nullptr);
}

int specialise(const trainingPair& pair, candidateStore& store, const ruleTemplate& t, const rulePair* parentRule,
               int first, inductionContext& context) {
    storeSink sink(store);
    return specialise(pair, sink, t, parentRule, first, context);
}

void addCandidates(trainingPair& pair, candidateStore& store, const rulePair* parentRule, bool pairIsRight,
                   inductionContext& context) {
    storeSink sink(store);
    proposeCandidates(pair, sink, parentRule, pairIsRight, context);
}

void proposeCandidates(trainingPair& pair, candidateSink& sink, const rulePair* parentRule, bool pairIsRight,
                       inductionContext& context) {
    templateInUse counted;
    candidateBuffers& b = context.extraction;
    cutPair(pair, context.apply.mode, b);
    const size_t lemmaLength = lemmaLengthOf(pair);
    ruleTemplate& t = b.pairTemplate;
    t.wordMarks.clear();
    t.lemmaMarks.clear();
    align(b.word, b.lemma, t, b.alignment);
    applyParentMask(t, pair.matchMask, context.apply.suffixOnly);
    const liveCount shortRule(ShortRulePairCount);
    buildShortTexts(b.word, b.lemma, t, b.shortPattern, b.shortReplacement);
    if (validCandidate(b, lemmaLength, parentRule, context)) {
        propose(sink, b);
        return;
    }
    const int n = specialiseText(b, lemmaLength, sink, t, parentRule, 1, context, &pair.conversionsTried);
    if (n == 0 && !pairIsRight) {
        std::fprintf(context.err, "Cannot construct rule for trainingpair ");
        std::fprintf(context.err, "%.*s\t%.*s", printLength(b.word.starts.back()), b.word.text,
                     printLength(lemmaLength), b.lemma.text);
        std::fprintf(context.err, " Based on parent ");
        std::fprintf(context.err, "{%s\t%s}", orNull(parentRule ? parentRule->pattern() : nullptr),
                     orNull(parentRule ? parentRule->replacement() : nullptr));
        std::fprintf(context.err, "\n");
    }
}

}  // namespace brantle

#include "lemmatise/treeWalker.h"

#include <cstring>
#include <utility>

#include "unicode/utf8.h"

namespace brantle {

treeWalker::treeWalker(const indexedRules& rules, textMode mode)
    : index_(rules), rules_(rules.rules()), mode_(rules.mode() == textMode::bytes ? textMode::bytes : mode) {}

void treeWalker::prepareWord(std::string_view word) {
    if (const void* nul = std::memchr(word.data(), '\0', word.size()))
        word = word.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - word.data()));
    word_.assign(word.data(), word.size());
    bool plain = true;
    bool hasDollar = false;
    // Whether the word is ASCII and two-byte sequences, which are canonical
    // UTF-8 (lead bytes from 0xC2 on); other words are classified in full.
    bool simpleUTF8 = true;
    const size_t n = word.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        hasDollar |= c == '$';
        plain &= c != '$' && c != ':';
        if (c >= 0x80 && simpleUTF8) {
            const unsigned char next = i + 1 < n ? static_cast<unsigned char>(word[i + 1]) : 0;
            if (c >= 0xC2 && c < 0xE0 && (next & 0xC0) == 0x80)
                ++i;
            else
                simpleUTF8 = false;
        }
    }
    bitsKnown_ = false;
    hasDollar_ = hasDollar;
    indexable_ = plain;
    options_.mode = mode_;
    if (mode_ == textMode::utf8 && !simpleUTF8) {
        // A word that is not UTF-8 is read byte by byte; one with an
        // over-long character has no fixed bytes for the index to look up.
        switch (classifyUTF8(word_.data(), word_.size())) {
            case utf8Form::invalid: options_.mode = textMode::bytes; break;
            case utf8Form::overLong: indexable_ = false; break;
            case utf8Form::canonical: break;
        }
    }
    head_ = indexedRules::loadHead(word_.data(), word_.size());
    tail_ = indexedRules::loadTail(word_.data(), word_.size());
    tail2_ = word_.size() > 8 ? indexedRules::loadTail(word_.data(), word_.size() - 8) : 0;
}

bool treeWalker::applies(size_t node, ruleOutput& out) {
    rule_.p = rules_.pattern(node);
    rule_.r = rules_.replacement(node);
    return applyRule(rule_, word_.data(), word_.size(), out, options_);
}

// The bits of the word's bytes and byte pairs, made when a segmented rule
// first asks.
void treeWalker::makeBits() {
    uint64_t bytes = 0, pairs = 0;
    for (size_t i = 0; i < word_.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word_[i]);
        bytes |= uint64_t{1} << (c & 63);
        if (i > 0) pairs |= indexedRules::pairBit(static_cast<unsigned char>(word_[i - 1]), c);
    }
    bytes_ = bytes;
    pairs_ = pairs;
    bitsKnown_ = true;
}

// Only for indexable words, once their first and last 8 bytes match
// (endsMatch): the rest of the test.
bool treeWalker::passesRest(const indexedRules::ruleTest& t) {
    const size_t n = word_.size();
    const indexedRules::lemmaRecipe& recipe = index_.recipe(t.rule);
    if (t.tailLength > 8) {
        if ((tail2_ & indexedRules::tailMask(t.tailLength - 8u)) != recipe.tail2) return false;
        if (t.tailLength > 16 && std::memcmp(word_.data() + n - t.tailLength, index_.tailText(t), t.tailLength - 16u) != 0)
            return false;
    }
    if (t.headLength > 8 && std::memcmp(word_.data() + 8, index_.headText(t.rule) + 8, t.headLength - 8u) != 0)
        return false;
    switch (t.kind) {
        case indexedRules::shape::simple: return size_t{t.headLength} + t.tailLength <= n;
        case indexedRules::shape::whole: return t.headLength == n;
        case indexedRules::shape::segmented:
            if (!bitsKnown_) makeBits();
            return (recipe.needs & ~bytes_) == 0 && (recipe.needsPairs & ~pairs_) == 0 &&
                   matchSegments(t, nullptr) != nullptr;
        case indexedRules::shape::general: break;
    }
    return applies(t.rule, scratch());
}

namespace {

// The first occurrence of needle (not empty) in text at or after from. Both
// are a few bytes long: a plain scan that checks the first and the last
// byte first beats the library's search.
size_t find(std::string_view text, size_t from, const char* needle, size_t length) {
    if (text.size() < length) return std::string_view::npos;
    const char first = needle[0];
    const char last = needle[length - 1];
    for (size_t i = from; i + length <= text.size(); ++i) {
        if (text[i] != first || text[i + length - 1] != last) continue;
        size_t k = 1;
        while (k + 1 < length && text[i + k] == needle[k]) ++k;
        if (k + 1 >= length) return i;
    }
    return std::string_view::npos;
}

}  // namespace

// The wildcards of a segmented rule take the word from the end of its head
// up to the first occurrence of the next inner segment, and the last one
// takes what lies before the tail, as applyRule's do. With lemma given
// (room for the word and the replacement), the replacement's texts and the
// stretches of the word go there. Returns where the lemma ends (without
// lemma: some other pointer), or null when the rule does not apply.
const char* treeWalker::matchSegments(const indexedRules::ruleTest& t, char* lemma) {
    const indexedRules::lemmaRecipe& r = index_.recipe(t.rule);
    const std::string_view w(word_);
    const char* segment = r.before + 1;
    const char* const segmentsEnd = r.before + r.beforeLength;
    const char* text = r.after;
    const char* const textsEnd = r.after + r.afterLength;
    // Copies the replacement's text up to its next wildcard.
    auto putText = [&] {
        const char* end = text;
        while (end != textsEnd && *end != ':') ++end;
        if (lemma) {
            std::memcpy(lemma, text, static_cast<size_t>(end - text));
            lemma += end - text;
        }
        text = end == textsEnd ? end : end + 1;
    };
    auto putStretch = [&](size_t from, size_t to) {
        if (!lemma) return;
        std::memcpy(lemma, w.data() + from, to - from);
        lemma += to - from;
    };
    putText();
    size_t at = t.headLength;
    for (;;) {
        const char* colon = segment;
        while (colon != segmentsEnd && *colon != ':') ++colon;
        if (colon == segmentsEnd) {
            if (w.size() - at < t.tailLength) return nullptr;
            putStretch(at, w.size() - t.tailLength);
            putText();
            return lemma ? lemma : w.data();
        }
        const size_t found = find(w, at, segment, static_cast<size_t>(colon - segment));
        if (found == std::string_view::npos) return nullptr;
        putStretch(at, found);
        putText();
        at = found + static_cast<size_t>(colon - segment);
        segment = colon + 1;
    }
}

void treeWalker::appendLemma(const indexedRules::ruleTest& t, std::string& to) {
    if (t.kind == indexedRules::shape::general) {
        ruleOutput& out = result();
        applies(t.rule, out);
        to.append(out.lemma.data(), out.lemmaLength);
        return;
    }
    const indexedRules::lemmaRecipe& r = index_.recipe(t.rule);
    const size_t at = to.size();
    if (t.kind == indexedRules::shape::segmented) {
        to.resize(at + word_.size() + r.afterLength);
        to.resize(static_cast<size_t>(matchSegments(t, to.data() + at) - to.data()));
        return;
    }
    const size_t middle = t.kind == indexedRules::shape::simple ? word_.size() - t.headLength - t.tailLength : 0;
    to.append(r.before, r.beforeLength);
    to.append(word_.data() + t.headLength, middle);
    if (r.afterLength) to.append(r.after, r.afterLength);  // a whole rule has none
}

const indexedRules::ruleTest* treeWalker::step(const indexedRules::ruleTest& node) {
    const indexedRules::candidates c = index_.childrenOf(node, word_.data(), word_.size());
    const indexedRules::ruleTest* t = c.first;
    while (t != c.last && !passes(*t)) ++t;
    if (t == c.last) return nullptr;
    // The lemma is built from the deepest node's recipe: its memory is
    // fetched while the walk goes on.
    __builtin_prefetch(&index_.recipe(t->rule));
    index_.prefetchChildren(*t);
    return t;
}

int64_t treeWalker::descendIndexed(size_t root) {
    const indexedRules::ruleTest* node = &index_.test(root);
    if (!passes(*node)) return -1;
    while (const indexedRules::ruleTest* child = step(*node)) node = child;
    // As the lemma of the plain walk is kept.
    tree_.clear();
    appendLemma(*node, tree_);
    ruleOutput& out = result();
    out.lemma.assign(tree_.c_str(), tree_.c_str() + tree_.size() + 1);
    out.lemmaLength = tree_.size();
    return static_cast<int64_t>(node->rule);
}

int64_t treeWalker::descendPlain(size_t root) {
    if (!hasDollar_ && std::strcmp(rules_.pattern(root), "^:$") == 0 &&
        std::strcmp(rules_.replacement(root), "^:$") == 0) {
        // The identity rule of a trained root gives the word itself (a '$'
        // in the word would end its wildcard early).
        ruleOutput& out = result();
        out.lemma.assign(word_.c_str(), word_.c_str() + word_.size() + 1);
        out.lemmaLength = word_.size();
    } else if (!applies(root, result())) {
        return -1;
    }
    size_t node = root;
    for (bool descended = true; descended;) {
        descended = false;
        for (size_t c = rules_.firstChild(node); c < rules_.childrenEnd(node); c = rules_.nextSibling(c)) {
            if (applies(c, scratch())) {
                resultIndex_ ^= 1;
                node = c;
                descended = true;
                break;
            }
        }
    }
    return static_cast<int64_t>(node);
}

int64_t treeWalker::deepestNode(size_t root, std::string_view word) {
    prepareWord(word);
    return indexable_ ? descendIndexed(root) : descendPlain(root);
}

size_t treeWalker::lemmatise(std::string_view word) {
    lemmas_.clear();
    spans_.clear();
    prepareWord(word);
    if (!indexable_) {
        for (uint32_t root : rules_.roots()) {
            if (descendPlain(root) < 0) continue;
            const size_t at = lemmas_.size();
            lemmas_.append(treeLemma());
            keepLemma(at);
        }
        return spans_.size();
    }
    // The trees are walked side by side, a level at a time: each step waits
    // for memory, and the steps of different trees wait at the same time.
    walks_.clear();
    for (uint32_t root : rules_.roots()) {
        const indexedRules::ruleTest& t = index_.test(root);
        walks_.push_back({passes(t) ? &t : nullptr, true});
    }
    for (bool moving = true; moving;) {
        moving = false;
        for (walk& w : walks_) {
            if (!w.node || !w.going) continue;
            if (const indexedRules::ruleTest* child = step(*w.node)) {
                w.node = child;
                moving = true;
            } else {
                w.going = false;
            }
        }
    }
    for (const walk& w : walks_) {
        if (!w.node) continue;
        const size_t at = lemmas_.size();
        appendLemma(*w.node, lemmas_);
        keepLemma(at);
    }
    return spans_.size();
}

// The lemma at lemmas_[at...] counts unless an earlier tree gave it.
void treeWalker::keepLemma(size_t at) {
    const std::string_view found = std::string_view(lemmas_).substr(at);
    for (size_t k = 0; k < spans_.size(); ++k) {
        if (lemma(k) == found) {
            lemmas_.resize(at);
            return;
        }
    }
    spans_.emplace_back(at, found.size());
}

}  // namespace brantle

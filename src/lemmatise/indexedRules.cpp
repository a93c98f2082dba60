#include "lemmatise/indexedRules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <functional>
#include <memory>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/threadPool.h"
#include "unicode/utf8.h"

namespace brantle {

namespace {

// Nodes with fewer children are searched one child after the other: a
// scan of their tests, 8 cache lines at most, costs a walk no more than the
// lookup in a table, and every table costs loading time and memory. (On
// real rule files, keying from 4 children on walked no faster and took a
// fifth longer to load.)
constexpr size_t keyedChildren = 16;
// The key positions tried: bytes from the end of the word, from its start.
constexpr size_t tailPositions = 16;
constexpr size_t headPositions = 8;

// Runs work(k) for k in [0, parts), on the pool's threads when there is one.
void eachPart(threadPool* pool, size_t parts, const std::function<void(size_t)>& work) {
    if (!pool) {
        for (size_t k = 0; k < parts; ++k) work(k);
        return;
    }
    pool->parallelFor(parts, 1, [&](size_t begin, size_t end, int) {
        for (size_t k = begin; k < end; ++k) work(k);
    });
}

// The UTF-8 form of NUL-separated texts, read in pieces that end after a
// NUL byte (no sequence crosses one): the worst form of any piece.
utf8Form formOfTexts(std::string_view texts, threadPool* pool) {
    const size_t parts = pool ? static_cast<size_t>(pool->threads()) : 1;
    std::vector<size_t> cuts(parts + 1, texts.size());
    cuts[0] = 0;
    for (size_t k = 1; k < parts; ++k) {
        const size_t nul = texts.find('\0', std::max(cuts[k - 1], texts.size() * k / parts));
        cuts[k] = nul == std::string_view::npos ? texts.size() : nul + 1;
    }
    std::vector<utf8Form> forms(parts, utf8Form::canonical);
    eachPart(pool, parts, [&](size_t k) { forms[k] = classifyUTF8(texts.data() + cuts[k], cuts[k + 1] - cuts[k]); });
    utf8Form worst = utf8Form::canonical;
    for (utf8Form f : forms) {
        if (f == utf8Form::invalid) return f;
        if (f == utf8Form::overLong) worst = f;
    }
    return worst;
}

}  // namespace

textMode modeOfText(std::string_view text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
    return isValidUTF8(text.data(), length) ? textMode::utf8 : textMode::bytes;
}

indexedRules::indexedRules(ruleFile rules, unsigned threads) : rules_(std::move(rules)) {
    // Files of a few rules are made ready at once; larger ones in parts,
    // on the threads given.
    std::unique_ptr<threadPool> pool;
    if (threads > 1 && rules_.size() >= 4096) pool = std::make_unique<threadPool>(static_cast<int>(threads));
    // Over-long sequences decode to code points that other bytes spell too,
    // so the bytes of rules written with them say nothing about the bytes
    // of the words they apply to in UTF-8 mode. In byte mode every rule's do.
    //
    // The texts of all rules are read at once; NUL bytes part them, so they
    // are all canonical UTF-8 exactly when the whole is, and some text is
    // not UTF-8 exactly when the whole is not. Only a file with an
    // over-long form is looked at rule by rule.
    const utf8Form whole = formOfTexts(rules_.texts(), pool.get());
    if (whole == utf8Form::invalid) mode_ = textMode::bytes;
    std::vector<bool> pinned(rules_.size(), true);
    for (size_t i = 0; i < rules_.size() && whole == utf8Form::overLong; ++i) {
        const char* p = rules_.pattern(i);
        const char* r = rules_.replacement(i);
        const utf8Form form = classifyUTF8(p, std::strlen(p));
        if (form == utf8Form::invalid || !isValidUTF8(r, std::strlen(r))) {
            mode_ = textMode::bytes;
            break;
        }
        pinned[i] = form == utf8Form::canonical;
    }
    if (mode_ == textMode::bytes) pinned.assign(rules_.size(), true);
    buildTests(pinned, pool.get());
    buildKeys(pool.get());
}

namespace {

// The masks of the first and the last n bytes of 8, laid out as in memory.
constexpr uint64_t bytesMask(size_t n, bool last) {
    std::array<unsigned char, 8> bytes{};
    for (size_t i = 0; i < n; ++i) bytes[last ? 7 - i : i] = 0xFF;
    return std::bit_cast<uint64_t>(bytes);
}

}  // namespace

const uint64_t indexedRules::masks_[2][9] = {
    {bytesMask(0, false), bytesMask(1, false), bytesMask(2, false), bytesMask(3, false), bytesMask(4, false),
     bytesMask(5, false), bytesMask(6, false), bytesMask(7, false), bytesMask(8, false)},
    {bytesMask(0, true), bytesMask(1, true), bytesMask(2, true), bytesMask(3, true), bytesMask(4, true),
     bytesMask(5, true), bytesMask(6, true), bytesMask(7, true), bytesMask(8, true)},
};

void indexedRules::buildTests(const std::vector<bool>& pinned, threadPool* pool) {
    tests_.resize(rules_.size());
    recipes_.resize(rules_.size());
    constexpr size_t partSize = 4096;
    eachPart(pool, (rules_.size() + partSize - 1) / partSize, [&](size_t part) {
        const size_t end = std::min(rules_.size(), (part + 1) * partSize);
        for (size_t i = part * partSize; i < end; ++i) testRule(i, pinned[i]);
    });
}

void indexedRules::testRule(size_t i, bool pinned) {
    ruleTest& t = tests_[i];
    t.rule = static_cast<uint32_t>(i);
    const std::string_view p(rules_.pattern(i), rules_.patternLength(i));
    const std::string_view r(rules_.replacement(i), rules_.replacementLength(i));
    // Only '^' opening and '$' closing the pattern are anchors that a
    // word without '$' meets where they stand; anything else is left to
    // applyRule. So are heads and tails too long for the lengths of a test.
    if (!pinned || p.size() < 2 || p.front() != '^' || p.back() != '$') return;
    // One pass over the inner text: no other anchor, the wildcards, and
    // whether two of them meet (an empty inner segment).
    size_t wildcards = 0, firstColon = 0, lastColon = 0;
    bool emptySegment = false;
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        const char c = p[k];
        if (c == '^' || c == '$') return;
        if (c != ':') continue;
        if (wildcards == 0) firstColon = k;
        emptySegment |= wildcards > 0 && lastColon + 1 == k;
        lastColon = k;
        ++wildcards;
    }
    const std::string_view inner = p.substr(1, p.size() - 2);
    const std::string_view head = wildcards ? p.substr(1, firstColon - 1) : inner;
    const std::string_view tail = wildcards ? p.substr(lastColon + 1, p.size() - lastColon - 2) : inner;
    if (head.size() > UINT8_MAX || tail.size() > UINT8_MAX) return;
    lemmaRecipe& recipe = recipes_[i];
    t.headLength = static_cast<uint8_t>(head.size());
    t.head = loadHead(head.data(), head.size());
    t.tailLength = static_cast<uint8_t>(tail.size());
    t.tail = loadTail(tail.data(), tail.size());
    if (tail.size() > 8) recipe.tail2 = loadTail(tail.data(), tail.size() - 8) & tailMask(tail.size() - 8);
    if (wildcards > 1) {
        const std::string_view between =
            inner.substr(head.size() + 1, inner.size() - head.size() - tail.size() - 2);
        for (size_t k = 0; k < between.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(between[k]);
            if (c == ':') continue;
            recipe.needs |= uint64_t{1} << (c & 63);
            if (k + 1 < between.size() && between[k + 1] != ':')
                recipe.needsPairs |= pairBit(c, static_cast<unsigned char>(between[k + 1]));
        }
    }

    const bool framed = r.size() >= 2 && r.front() == '^' && r.back() == '$';
    size_t replacementWildcards = 0;
    for (char c : r) replacementWildcards += c == ':';
    if (wildcards == 1 && framed && replacementWildcards == 1) {
        t.kind = shape::simple;
        const size_t colon = r.find(':');
        recipe.before = r.data() + 1;
        recipe.beforeLength = static_cast<uint32_t>(colon - 1);
        recipe.after = r.data() + colon + 1;
        recipe.afterLength = static_cast<uint32_t>(r.size() - colon - 2);
    } else if (wildcards == 0 && framed && replacementWildcards == 0) {
        t.kind = shape::whole;
        recipe.before = r.data() + 1;
        recipe.beforeLength = static_cast<uint32_t>(r.size() - 2);
    } else if (wildcards > 1 && framed && replacementWildcards == wildcards && !emptySegment) {
        // An empty inner segment would let applyRule's wildcards meet
        // the replacement's texts out of step; those stay general.
        t.kind = shape::segmented;
        recipe.before = p.data() + 1 + head.size();
        recipe.beforeLength = static_cast<uint32_t>(p.size() - 2 - head.size());
        recipe.after = r.data() + 1;
        recipe.afterLength = static_cast<uint32_t>(r.size() - 2);
    }
    if (t.kind != shape::segmented && size_t{recipe.beforeLength} + recipe.afterLength <= sizeof recipe.own) {
        if (recipe.beforeLength) std::memcpy(recipe.own, recipe.before, recipe.beforeLength);
        if (recipe.afterLength) std::memcpy(recipe.own + recipe.beforeLength, recipe.after, recipe.afterLength);
        recipe.before = recipe.own;
        recipe.after = recipe.own + recipe.beforeLength;
    }
}

namespace {

// The keys of a range of rules, worked out on their own: the entries of
// their lists and their tables of buckets, numbered from 0; they are moved
// into place when every part is done.
struct keyPart {
    size_t begin = 0, end = 0;
    std::vector<uint32_t> entries;
    std::vector<uint64_t> buckets;
    size_t entryOffset = 0, bucketOffset = 0;
};

}  // namespace

void indexedRules::buildKeys(threadPool* pool) {
    const size_t rules = rules_.size();
    const size_t partCount = pool ? std::min<size_t>(rules, 4 * static_cast<size_t>(pool->threads())) : 1;
    std::vector<keyPart> parts(partCount);
    for (size_t k = 0; k < partCount; ++k) {
        parts[k].begin = rules * k / partCount;
        parts[k].end = rules * (k + 1) / partCount;
    }
    eachPart(pool, partCount, [&](size_t k) { keyRules(parts[k].begin, parts[k].end, parts[k].entries, parts[k].buckets); });
    size_t entries = 0, words = 0;
    for (keyPart& part : parts) {
        part.entryOffset = entries;
        part.bucketOffset = words;
        entries += part.entries.size();
        words += part.buckets.size();
    }
    // Each part's numbers move by the entries and the bucket words of the
    // parts before it.
    buckets_.resize(words);
    eachPart(pool, partCount, [&](size_t k) {
        keyPart& part = parts[k];
        const uint32_t shift = static_cast<uint32_t>(part.entryOffset);
        for (size_t node = part.begin; node < part.end; ++node) {
            ruleTest& t = tests_[node];
            if (!(t.key & ruleTest::keyed)) {
                t.children += shift;
                continue;
            }
            uint64_t* table = part.buckets.data() + t.children;
            // The list of the children that pin nothing, then the buckets'.
            const size_t lists = 1 + ones(table[0]) + ones(table[1]) + ones(table[2]) + ones(table[3]);
            for (size_t b = 0; b < lists; ++b) table[5 + b] += uint64_t{shift} | uint64_t{shift} << 32;
            t.children += static_cast<uint32_t>(part.bucketOffset);
        }
        std::copy(part.buckets.begin(), part.buckets.end(), buckets_.begin() + static_cast<ptrdiff_t>(part.bucketOffset));
    });
    listed_.resize(entries);
    eachPart(pool, partCount, [&](size_t k) {
        const keyPart& part = parts[k];
        for (size_t e = 0; e < part.entries.size(); ++e) listed_[part.entryOffset + e] = tests_[part.entries[e]];
    });
}

void indexedRules::keyRules(size_t first, size_t last, std::vector<uint32_t>& entries, std::vector<uint64_t>& buckets) {
    entries.reserve(last - first);
    // What the children of one node pin: their heads and tails side by side,
    // so that the key positions are tried without going back to the tests.
    struct pinnedText {
        const char* head;
        const char* tail;
        uint16_t headLength;
        uint16_t tailLength;
    };
    std::vector<uint32_t> children;
    std::vector<pinnedText> texts;
    std::vector<int> pins;
    std::vector<uint32_t> byByte;  // child positions sorted by their pinned byte
    std::array<uint32_t, 256> perByte{};
    for (size_t node = first; node < last; ++node) {
        children.clear();
        texts.clear();
        for (size_t c = rules_.firstChild(node); c < rules_.childrenEnd(node); c = rules_.nextSibling(c)) {
            children.push_back(static_cast<uint32_t>(c));
            const ruleTest& t = tests_[c];
            texts.push_back({headText(c), tailText(t), t.headLength, t.tailLength});
        }
        ruleTest& key = tests_[node];
        // The byte that child k pins at a key position, or -1.
        auto pinAt = [&](size_t k, bool fromEnd, size_t position) -> int {
            const pinnedText& t = texts[k];
            if (fromEnd)
                return position < t.tailLength ? static_cast<unsigned char>(t.tail[t.tailLength - 1 - position]) : -1;
            return position < t.headLength ? static_cast<unsigned char>(t.head[position]) : -1;
        };
        bool keyed = false;
        size_t keyPosition = 0;
        bool keyFromEnd = true;
        if (children.size() >= keyedChildren) {
            // The position whose lists are the shortest for a word that
            // looks like the children: the children that pin nothing there,
            // and those that pin the word's byte.
            double best = 0.75 * static_cast<double>(children.size());
            // Positions beyond every child's head or tail pin nothing.
            size_t longestHead = 0, longestTail = 0;
            for (const pinnedText& t : texts) {
                longestHead = std::max<size_t>(longestHead, t.headLength);
                longestTail = std::max<size_t>(longestTail, t.tailLength);
            }
            for (size_t option = 0; option < tailPositions + headPositions; ++option) {
                const bool fromEnd = option < tailPositions;
                const size_t position = fromEnd ? option : option - tailPositions;
                if (position >= (fromEnd ? longestTail : longestHead)) continue;
                size_t unpinned = 0;
                double squares = 0;
                for (size_t k = 0; k < children.size(); ++k) {
                    const int b = pinAt(k, fromEnd, position);
                    if (b < 0) {
                        ++unpinned;
                    } else {
                        // (n + 1)^2 - n^2
                        squares += 2.0 * perByte[static_cast<size_t>(b)]++ + 1.0;
                    }
                }
                for (size_t k = 0; k < children.size(); ++k) {
                    const int b = pinAt(k, fromEnd, position);
                    if (b >= 0) perByte[static_cast<size_t>(b)] = 0;
                }
                const size_t pinnedCount = children.size() - unpinned;
                if (pinnedCount == 0) continue;
                const double cost = static_cast<double>(unpinned) + squares / static_cast<double>(pinnedCount);
                if (cost < best) {
                    best = cost;
                    keyed = true;
                    keyPosition = position;
                    keyFromEnd = fromEnd;
                }
            }
        }
        // A list longer than a test can count gets a table, with some key.
        if (!keyed && children.size() > UINT16_MAX) keyed = true;
        if (!keyed) {
            key.children = static_cast<uint32_t>(entries.size());
            key.childCount = static_cast<uint16_t>(children.size());
            entries.insert(entries.end(), children.begin(), children.end());
            continue;
        }
        key.key = static_cast<uint8_t>(ruleTest::keyed | (keyFromEnd ? ruleTest::fromEnd : 0) | keyPosition);
        pins.clear();
        for (size_t k = 0; k < children.size(); ++k) pins.push_back(pinAt(k, keyFromEnd, keyPosition));
        const size_t unpinnedBegin = entries.size();
        byByte.clear();
        for (size_t k = 0; k < children.size(); ++k) {
            if (pins[k] < 0)
                entries.push_back(children[k]);
            else
                byByte.push_back(static_cast<uint32_t>(k));
        }
        const size_t unpinnedEnd = entries.size();
        std::sort(byByte.begin(), byByte.end(),
                  [&](uint32_t a, uint32_t b) { return pins[a] < pins[b] || (pins[a] == pins[b] && a < b); });
        key.children = static_cast<uint32_t>(buckets.size());
        buckets.resize(buckets.size() + 6, 0);
        buckets[key.children + 5] = uint64_t{unpinnedBegin} | uint64_t{unpinnedEnd} << 32;
        // Each bucket: the children of its byte merged in file order with
        // those that pin nothing.
        for (size_t from = 0; from < byByte.size();) {
            const int b = pins[byByte[from]];
            size_t to = from;
            while (to < byByte.size() && pins[byByte[to]] == b) ++to;
            buckets[key.children + static_cast<size_t>(b >> 6)] |= uint64_t{1} << (b & 63);
            const uint64_t begin = entries.size();
            size_t u = unpinnedBegin;
            for (size_t k = from; k < to; ++k) {
                const uint32_t child = children[byByte[k]];
                for (; u < unpinnedEnd && entries[u] < child; ++u) {
                    const uint32_t unpinnedChild = entries[u];
                    entries.push_back(unpinnedChild);
                }
                entries.push_back(child);
            }
            for (; u < unpinnedEnd; ++u) {
                const uint32_t unpinnedChild = entries[u];
                entries.push_back(unpinnedChild);
            }
            buckets.push_back(begin | uint64_t{entries.size()} << 32);
            from = to;
        }
        uint64_t before = 0;
        for (size_t k = 1; k < 4; ++k) {
            before += ones(buckets[key.children + k - 1]);
            buckets[key.children + 4] |= before << (16 * k);
        }
    }
}

}  // namespace brantle

#include "lemmatise/indexedRules.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "unicode/utf8.h"

namespace brantle {

namespace {

// Nodes with fewer children are searched one child after the other.
constexpr size_t keyedChildren = 4;
// The key positions tried: bytes from the end of the word, from its start.
constexpr size_t tailPositions = 16;
constexpr size_t headPositions = 8;

size_t count(std::string_view text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

}  // namespace

uint64_t indexedRules::loadHead(const char* text, size_t length) {
    uint64_t x = 0;
    if (length >= 8) {
        std::memcpy(&x, text, 8);
    } else {
        unsigned char bytes[8] = {};
        std::memcpy(bytes, text, length);
        std::memcpy(&x, bytes, 8);
    }
    return x;
}

uint64_t indexedRules::loadTail(const char* text, size_t length) {
    uint64_t x = 0;
    if (length >= 8) {
        std::memcpy(&x, text + length - 8, 8);
    } else {
        unsigned char bytes[8] = {};
        std::memcpy(bytes + 8 - length, text, length);
        std::memcpy(&x, bytes, 8);
    }
    return x;
}

textMode modeOfText(std::string_view text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
    return isValidUTF8(text.data(), length) ? textMode::utf8 : textMode::bytes;
}

indexedRules::indexedRules(ruleFile rules) : rules_(std::move(rules)) {
    // Over-long sequences decode to code points that other bytes spell too,
    // so the bytes of rules written with them say nothing about the bytes
    // of the words they apply to in UTF-8 mode. In byte mode every rule's do.
    std::vector<bool> pinned(rules_.size(), true);
    for (size_t i = 0; i < rules_.size(); ++i) {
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
    buildTests(pinned);
    buildKeys();
}

void indexedRules::buildTests(const std::vector<bool>& pinned) {
    tests_.resize(rules_.size());
    recipes_.resize(rules_.size());
    static constexpr char ones[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
    for (size_t i = 0; i < rules_.size(); ++i) {
        ruleTest& t = tests_[i];
        t.rule = static_cast<uint32_t>(i);
        const std::string_view p(rules_.pattern(i));
        const std::string_view r(rules_.replacement(i));
        // Only '^' opening and '$' closing the pattern are anchors that a
        // word without '$' meets where they stand; anything else is left to
        // applyRule.
        if (!pinned[i] || p.size() < 2 || p.front() != '^' || p.back() != '$' || count(p, '^') != 1 ||
            count(p, '$') != 1)
            continue;
        const size_t wildcards = count(p, ':');
        const std::string_view inner = p.substr(1, p.size() - 2);
        const std::string_view head = wildcards ? inner.substr(0, inner.find(':')) : inner;
        const std::string_view tail = wildcards ? inner.substr(inner.rfind(':') + 1) : inner;
        t.headText = head.data();
        t.headLength = static_cast<uint32_t>(head.size());
        t.head = loadHead(head.data(), head.size());
        t.headMask = loadHead(ones, std::min<size_t>(head.size(), 8));
        t.tailText = tail.data();
        t.tailLength = static_cast<uint32_t>(tail.size());
        t.tail = loadTail(tail.data(), tail.size());
        t.tailMask = loadTail(ones, std::min<size_t>(tail.size(), 8));
        if (tail.size() > 8) {
            t.tail2 = loadTail(tail.data(), tail.size() - 8);
            t.tail2Mask = loadTail(ones, std::min<size_t>(tail.size() - 8, 8));
        }
        if (wildcards > 1) {
            const std::string_view between = inner.substr(head.size() + 1, inner.size() - head.size() - tail.size() - 2);
            for (char c : between)
                if (c != ':') t.needs |= uint64_t{1} << (static_cast<unsigned char>(c) & 63);
        }

        const bool framed = r.size() >= 2 && r.front() == '^' && r.back() == '$';
        const size_t replacementWildcards = count(r, ':');
        lemmaRecipe& recipe = recipes_[i];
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
        } else if (wildcards > 1 && framed && replacementWildcards == wildcards &&
                   inner.find("::") == std::string_view::npos) {
            // An empty inner segment would let applyRule's wildcards meet
            // the replacement's texts out of step; those stay general.
            t.kind = shape::segmented;
            recipe.before = p.data() + 1 + head.size();
            recipe.beforeLength = static_cast<uint32_t>(p.size() - 2 - head.size());
            recipe.after = r.data() + 1;
            recipe.afterLength = static_cast<uint32_t>(r.size() - 2);
        }
    }
}

void indexedRules::buildKeys() {
    keys_.resize(rules_.size());
    std::vector<uint32_t> children;
    std::vector<int> pins;
    for (size_t node = 0; node < rules_.size(); ++node) {
        children.clear();
        for (size_t c = rules_.firstChild(node); c < rules_.childrenEnd(node); c = rules_.nextSibling(c))
            children.push_back(static_cast<uint32_t>(c));
        nodeKey& key = keys_[node];
        // The byte that child c pins at a key position, or -1.
        auto pinAt = [&](uint32_t c, bool fromEnd, size_t position) -> int {
            const ruleTest& t = tests_[c];
            if (fromEnd)
                return position < t.tailLength ? static_cast<unsigned char>(t.tailText[t.tailLength - 1 - position])
                                               : -1;
            return position < t.headLength ? static_cast<unsigned char>(t.headText[position]) : -1;
        };
        if (children.size() >= keyedChildren) {
            // The position whose lists are the shortest for a word that
            // looks like the children: the children that pin nothing there,
            // and those that pin the word's byte.
            double best = 0.75 * static_cast<double>(children.size());
            for (size_t option = 0; option < tailPositions + headPositions; ++option) {
                const bool fromEnd = option < tailPositions;
                const size_t position = fromEnd ? option : option - tailPositions;
                std::array<uint32_t, 256> perByte{};
                size_t unpinned = 0;
                for (uint32_t c : children) {
                    const int b = pinAt(c, fromEnd, position);
                    if (b < 0)
                        ++unpinned;
                    else
                        ++perByte[static_cast<size_t>(b)];
                }
                const size_t pinnedCount = children.size() - unpinned;
                if (pinnedCount == 0) continue;
                double squares = 0;
                for (uint32_t n : perByte) squares += double(n) * double(n);
                const double cost = static_cast<double>(unpinned) + squares / static_cast<double>(pinnedCount);
                if (cost < best) {
                    best = cost;
                    key.position = static_cast<int16_t>(position);
                    key.fromEnd = fromEnd;
                }
            }
        }
        key.begin = static_cast<uint32_t>(listed_.size());
        if (key.position < 0) {
            for (uint32_t c : children) listed_.push_back(tests_[c]);
            key.end = static_cast<uint32_t>(listed_.size());
            continue;
        }
        const size_t position = static_cast<size_t>(key.position);
        pins.clear();
        for (uint32_t c : children) pins.push_back(pinAt(c, key.fromEnd, position));
        for (size_t k = 0; k < children.size(); ++k)
            if (pins[k] < 0) listed_.push_back(tests_[children[k]]);
        key.end = static_cast<uint32_t>(listed_.size());
        std::vector<int> bytes(pins);
        std::sort(bytes.begin(), bytes.end());
        bytes.erase(std::unique(bytes.begin(), bytes.end()), bytes.end());
        key.bucketsBegin = static_cast<uint32_t>(buckets_.size());
        for (int b : bytes) {
            if (b < 0) continue;
            bucket list;
            list.byte = static_cast<unsigned char>(b);
            list.begin = static_cast<uint32_t>(listed_.size());
            for (size_t k = 0; k < children.size(); ++k)
                if (pins[k] < 0 || pins[k] == b) listed_.push_back(tests_[children[k]]);
            list.end = static_cast<uint32_t>(listed_.size());
            buckets_.push_back(list);
        }
        key.bucketsEnd = static_cast<uint32_t>(buckets_.size());
    }
}

}  // namespace brantle

#include "tree/siblingEnds.h"

#include <algorithm>
#include <cstring>

#include "rules/apply.h"

namespace brantle {

void siblingEnds::trie::clear() {
    nodes_.assign(2, node{});
    edges_ = byteTrie();
}

int32_t siblingEnds::trie::child(int32_t n, unsigned char b) const {
    const uint32_t next = edges_.child(static_cast<uint32_t>(n), b);
    return next == byteTrie::none ? -1 : static_cast<int32_t>(next);
}

void siblingEnds::trie::insert(std::string_view key, int32_t member, std::vector<int32_t>& memberNext) {
    int32_t n = 0;
    ++nodes_[0].below;
    for (const char c : key) {
        const unsigned char b = static_cast<unsigned char>(c);
        int32_t next = child(n, b);
        if (next < 0) {
            // The byte trie numbers its new node nodes_.size().
            next = static_cast<int32_t>(edges_.insert(static_cast<uint32_t>(n), &c, 1, false));
            nodes_.push_back(node{});
            nodes_.back().nextSibling = nodes_[static_cast<size_t>(n)].firstChild;
            nodes_[static_cast<size_t>(n)].firstChild = next;
        }
        n = next;
        ++nodes_[static_cast<size_t>(n)].below;
    }
    node& at = nodes_[static_cast<size_t>(n)];
    memberNext[static_cast<size_t>(member)] = at.firstMember;
    at.firstMember = member;
    ++at.members;
}

size_t siblingEnds::trie::countRelated(std::string_view key) const {
    size_t count = 0;
    int32_t n = 0;
    for (size_t i = 0; i < key.size(); ++i) {
        n = child(n, static_cast<unsigned char>(key[i]));
        if (n < 0) return count;
        const node& at = nodes_[static_cast<size_t>(n)];
        count += static_cast<size_t>(i + 1 < key.size() ? at.members : at.below);
    }
    return count;
}

template <class Visit>
bool siblingEnds::trie::anyRelated(std::string_view key, const std::vector<int32_t>& memberNext,
                                   Visit&& visit) const {
    auto members = [&](int32_t n) {
        for (int32_t m = nodes_[static_cast<size_t>(n)].firstMember; m >= 0; m = memberNext[static_cast<size_t>(m)])
            if (visit(m)) return true;
        return false;
    };
    int32_t n = 0;
    for (size_t i = 0; i < key.size(); ++i) {
        n = child(n, static_cast<unsigned char>(key[i]));
        if (n < 0) return false;
        if (i + 1 < key.size() && members(n)) return true;
    }
    if (key.empty()) return false;
    std::vector<int32_t> open{n};
    while (!open.empty()) {
        const int32_t at = open.back();
        open.pop_back();
        if (members(at)) return true;
        for (int32_t c = nodes_[static_cast<size_t>(at)].firstChild; c >= 0;
             c = nodes_[static_cast<size_t>(c)].nextSibling)
            open.push_back(c);
    }
    return false;
}

siblingEnds::ends siblingEnds::endsOf(const char* pattern) {
    const std::string_view p(pattern);
    ends e;
    const size_t firstWildcard = p.find(':');
    const size_t lastWildcard = p.rfind(':');
    e.single = firstWildcard == std::string_view::npos;
    const std::string_view first = p.substr(0, firstWildcard);
    const std::string_view last = e.single ? p : p.substr(lastWildcard + 1);
    if (!first.empty() && first[0] == '^') {
        e.head = first.substr(1);
        e.headKeyed = !e.head.empty();
    }
    if (!last.empty() && last.back() == '$') {
        e.tail = last.substr(0, last.size() - 1);
        e.tailKeyed = !e.tail.empty();
    }
    return e;
}

void siblingEnds::clear() {
    patterns_.clear();
    headNext_.clear();
    tailNext_.clear();
    heads_.clear();
    tails_.clear();
    headFree_.clear();
    tailFree_.clear();
    singles_.clear();
    singleHeadNext_.clear();
    singleHeads_.clear();
    singlesHeadFree_.clear();
}

void siblingEnds::add(const char* pattern) {
    const int32_t id = static_cast<int32_t>(patterns_.size());
    patterns_.push_back(pattern);
    headNext_.push_back(-1);
    tailNext_.push_back(-1);
    const ends e = endsOf(pattern);
    if (e.headKeyed)
        heads_.insert(e.head, id, headNext_);
    else
        headFree_.push_back(id);
    if (e.tailKeyed) {
        reversed_.assign(e.tail.rbegin(), e.tail.rend());
        tails_.insert(reversed_, id, tailNext_);
    } else {
        tailFree_.push_back(id);
    }
    singleHeadNext_.push_back(-1);
    if (e.single) {
        singles_.push_back(id);
        if (e.headKeyed)
            singleHeads_.insert(e.head, id, singleHeadNext_);
        else
            singlesHeadFree_.push_back(id);
    }
}

bool siblingEnds::anyCompatible(const char* pattern) const {
    const ends e = endsOf(pattern);
    auto compatible = [&](int32_t y) { return comparePatterns(patterns_[static_cast<size_t>(y)], pattern) != 4; };
    auto anyOf = [&](const std::vector<int32_t>& ids) { return std::any_of(ids.begin(), ids.end(), compatible); };
    const size_t all = patterns_.size();
    const size_t byHead = e.headKeyed ? headFree_.size() + heads_.countRelated(e.head) : all;
    if (e.tailKeyed) reversed_.assign(e.tail.rbegin(), e.tail.rend());
    // A whole word meets the other whole words by its start alone.
    const bool singlesByHead = e.single && e.headKeyed;
    const size_t singles = !e.single       ? 0
                           : singlesByHead ? singlesHeadFree_.size() + singleHeads_.countRelated(e.head)
                                           : singles_.size();
    const size_t byTail = e.tailKeyed ? tailFree_.size() + tails_.countRelated(reversed_) + singles : all;
    if (byHead >= all && byTail >= all) {
        for (size_t y = 0; y < all; ++y)
            if (compatible(static_cast<int32_t>(y))) return true;
        return false;
    }
    if (byHead <= byTail) return anyOf(headFree_) || heads_.anyRelated(e.head, headNext_, compatible);
    const bool singleCompatible =
        singlesByHead ? anyOf(singlesHeadFree_) || singleHeads_.anyRelated(e.head, singleHeadNext_, compatible)
                      : e.single && anyOf(singles_);
    return anyOf(tailFree_) || singleCompatible || tails_.anyRelated(reversed_, tailNext_, compatible);
}

}  // namespace brantle

#include "tree/indexedLists.h"

#include <algorithm>

#include "data/trainingPair.h"
#include "rules/apply.h"
#include "tree/induceInternals.h"
#include "tree/inductionContext.h"
#include "tree/ruleNode.h"

namespace brantle {

indexedLists::indexedLists(trainingPair* right, trainingPair* wrong, textMode mode) : mode_(mode) {
    for (trainingPair* p = right; p != nullptr; p = p->next) pairs_.push_back(p);
    const size_t rightCount = pairs_.size();
    for (trainingPair* p = wrong; p != nullptr; p = p->next) pairs_.push_back(p);
    const size_t n = pairs_.size();
    where_.assign(n, inRight);
    prev_.assign(n, -1);
    next_.assign(n, -1);
    readingPrev_.assign(n, -1);
    readingNext_.assign(n, -1);
    inReadings_.assign(n, 0);
    seen_.assign(n, 0);
    auto append = [](int32_t id, chain& c, std::vector<int32_t>& prev, std::vector<int32_t>& next) {
        prev[static_cast<size_t>(id)] = c.tail;
        if (c.tail >= 0)
            next[static_cast<size_t>(c.tail)] = id;
        else
            c.head = id;
        c.tail = id;
    };
    size_t keyBytes = 0;
    std::vector<size_t> lengths(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t id = static_cast<int32_t>(i);
        trainingPair* p = pairs_[i];
        if (i < rightCount) {
            append(id, right_, prev_, next_);
        } else {
            where_[i] = inWrong;
            append(id, wrong_, prev_, next_);
            if (p->alternative != p) {
                inReadings_[i] = 1;
                append(id, readings_, readingPrev_, readingNext_);
            }
        }
        wordSketch w;
        sketchWord(p->word, static_cast<size_t>(p->wordLength), w);
        lengths[i] = w.length;
        keyBytes += 2 * (w.length + 1);
        // Words that hold '$' or ':' are not tested by their endings, and in
        // UTF-8 mode words that do not decode canonically are not tested by
        // their whole start: every rule looks at them.
        if (!w.plain || (mode_ == textMode::utf8 && !w.canonical)) special_.push_back(id);
    }
    keyText_.reserve(keyBytes);
    for (size_t i = 0; i < n; ++i) {
        keyText_.append(pairs_[i]->word, lengths[i]).push_back('$');
        keyText_.push_back('^');
        keyText_.append(pairs_[i]->word, lengths[i]);
        std::reverse(keyText_.end() - static_cast<std::ptrdiff_t>(lengths[i] + 1), keyText_.end());
    }
    headKeys_.resize(n);
    tailKeys_.resize(n);
    for (size_t i = 0, at = 0; i < n; ++i) {
        headKeys_[i] = std::string_view(keyText_).substr(at, lengths[i] + 1);
        tailKeys_[i] = std::string_view(keyText_).substr(at + lengths[i] + 1, lengths[i] + 1);
        at += 2 * (lengths[i] + 1);
    }
    byHead_.resize(n);
    for (size_t i = 0; i < n; ++i) byHead_[i] = static_cast<int32_t>(i);
    byTail_ = byHead_;
    auto byKeys = [](const std::vector<std::string_view>& keys) {
        return [&keys](int32_t a, int32_t b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; };
    };
    std::sort(byHead_.begin(), byHead_.end(), byKeys(headKeys_));
    std::sort(byTail_.begin(), byTail_.end(), byKeys(tailKeys_));
}

void indexedLists::unlink(int32_t id, chain& c, std::vector<int32_t>& prev, std::vector<int32_t>& next) {
    const size_t i = static_cast<size_t>(id);
    const int32_t p = prev[i];
    const int32_t n = next[i];
    if (p >= 0)
        next[static_cast<size_t>(p)] = n;
    else
        c.head = n;
    if (n >= 0)
        prev[static_cast<size_t>(n)] = p;
    else
        c.tail = p;
}

void indexedLists::remove(int32_t id) {
    const size_t i = static_cast<size_t>(id);
    if (where_[i] == gone) return;
    unlink(id, where_[i] == inRight ? right_ : wrong_, prev_, next_);
    if (inReadings_[i] != 0) {
        unlink(id, readings_, readingPrev_, readingNext_);
        inReadings_[i] = 0;
    }
    where_[i] = gone;
}

void indexedLists::collect(const std::vector<int32_t>& order, const std::vector<std::string_view>& keys,
                           std::string_view prefix, std::vector<int32_t>& found) {
    auto at = std::lower_bound(order.begin(), order.end(), prefix,
                               [&](int32_t id, std::string_view p) { return keys[static_cast<size_t>(id)] < p; });
    for (; at != order.end() && keys[static_cast<size_t>(*at)].starts_with(prefix); ++at) {
        const size_t i = static_cast<size_t>(*at);
        if (where_[i] != gone && seen_[i] != stamp_) {
            seen_[i] = stamp_;
            found.push_back(*at);
        }
    }
}

void indexedLists::take(const ruleNode& child, trainingPair*& childRight, trainingPair*& childWrong,
                        inductionContext& context) {
    ruleSketch rule;
    sketchRule(child.rule, rule);
    found_.clear();
    ++stamp_;
    // The literal start of the rule that cannotApply compares with every
    // word (none when the rule is not tested at all).
    size_t head = rule.headLength;
    bool every = false;
    if (mode_ == textMode::utf8) {
        if (!rule.valid)
            every = true;
        else if (!rule.canonical)
            head = rule.asciiHeadLength;
    }
    if (!every && head > 0) {
        collect(byHead_, headKeys_, std::string_view(rule.headText, head), found_);
    } else if (!every && rule.tailLength > 0) {
        reversedTail_.assign(rule.tailText, rule.tailLength);
        std::reverse(reversedTail_.begin(), reversedTail_.end());
        collect(byTail_, tailKeys_, reversedTail_, found_);
    } else {
        every = true;
    }
    if (every) {
        for (int32_t id = right_.head; id >= 0; id = next_[static_cast<size_t>(id)]) found_.push_back(id);
        for (int32_t id = wrongReversed_ ? wrong_.tail : wrong_.head; id >= 0;
             id = wrongReversed_ ? prev_[static_cast<size_t>(id)] : next_[static_cast<size_t>(id)])
            found_.push_back(id);
    } else {
        for (int32_t id : special_) {
            const size_t i = static_cast<size_t>(id);
            if (where_[i] != gone && seen_[i] != stamp_) {
                seen_[i] = stamp_;
                found_.push_back(id);
            }
        }
        // The right list first, then the wrong list, each in its order.
        auto place = [&](int32_t id) -> int64_t {
            if (where_[static_cast<size_t>(id)] == inRight) return id;
            const int64_t n = static_cast<int64_t>(pairs_.size());
            return n + (wrongReversed_ ? n - id : id);
        };
        std::sort(found_.begin(), found_.end(), [&](int32_t a, int32_t b) { return place(a) < place(b); });
    }
    trainingPair** rightTail = &childRight;
    trainingPair** wrongTail = &childWrong;
    for (int32_t id : found_) {
        trainingPair* pair = pairs_[static_cast<size_t>(id)];
        const judgement j = judgeForSorting(child, rule, *pair, context.judged, context.apply);
        if (j == judgement::notApplicable) continue;
        remove(id);
        pair->next = nullptr;
        trainingPair**& tail = j == judgement::right ? rightTail : wrongTail;
        *tail = pair;
        tail = &pair->next;
        if (j == judgement::right) ++context.progress.pairsPlaced;
    }
}

void indexedLists::markReadings() {
    int32_t id = wrongReversed_ ? readings_.tail : readings_.head;
    while (id >= 0) {
        const size_t i = static_cast<size_t>(id);
        const int32_t following = wrongReversed_ ? readingPrev_[i] : readingNext_[i];
        if (markReading(*pairs_[i])) remove(id);
        id = following;
    }
    wrongReversed_ = !wrongReversed_;
}

trainingPair* indexedLists::linked(const chain& c, bool reversed) {
    trainingPair* head = nullptr;
    trainingPair** tail = &head;
    for (int32_t id = reversed ? c.tail : c.head; id >= 0;
         id = reversed ? prev_[static_cast<size_t>(id)] : next_[static_cast<size_t>(id)]) {
        trainingPair* p = pairs_[static_cast<size_t>(id)];
        *tail = p;
        tail = &p->next;
    }
    *tail = nullptr;
    return head;
}

trainingPair* indexedLists::rightList() { return linked(right_, false); }

trainingPair* indexedLists::wrongList() { return linked(wrong_, wrongReversed_); }

}  // namespace brantle

#include "tree/candidateTournament.h"

#include <algorithm>
#include <utility>

#include "rules/rulePair.h"
#include "rules/store.h"
#include "tree/competition/competition.h"

namespace brantle {

namespace {

bool appliesToNone(const candidateRule& v) { return v.RR == 0 && v.WR == 0 && v.RW == 0 && v.WW == 0; }

candidateCounts countsOf(const candidateRule& v) { return {v.RR, v.RW, v.WR, v.WW, v.RN, v.WN}; }

}  // namespace

candidateTournament::candidateTournament(std::vector<candidateRule*>& candidates, const competition& comp)
    : candidates_(candidates), key_(rankKeyOf(comp.fixed)) {
    const size_t n = candidates.size();
    keys_.reserve(n);
    for (const candidateRule* v : candidates) keys_.push_back(key_(countsOf(*v)));
    while (leaves_ < n) leaves_ *= 2;
    tree_.assign(2 * leaves_, -1);
    position_.resize(n);
    queued_.assign(n, 0);
    marked_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        position_[i] = static_cast<int32_t>(i);
        tree_[leaves_ + i] = static_cast<int32_t>(i);
        if (appliesToNone(*candidates[i])) {
            queued_[i] = 1;
            inapplicable_.push_back(static_cast<uint32_t>(i));
        }
    }
    for (size_t k = leaves_; k-- > 1;) tree_[k] = best(tree_[2 * k], tree_[2 * k + 1]);
}

bool candidateTournament::better(int32_t a, int32_t b) const {
    return ranksBefore(keys_[static_cast<size_t>(b)], keys_[static_cast<size_t>(a)]);
}

int32_t candidateTournament::best(int32_t a, int32_t b) const {
    if (a < 0) return b;
    if (b < 0) return a;
    return better(a, b) ? b : a;
}

void candidateTournament::update(size_t position) {
    size_t k = leaves_ + position;
    tree_[k] = position < candidates_.size() ? static_cast<int32_t>(position) : -1;
    for (k /= 2; k >= 1; k /= 2) tree_[k] = best(tree_[2 * k], tree_[2 * k + 1]);
}

// The ranges behind position after are the right siblings on the way from
// its leaf up to the root, nearest first; the first of them whose best
// beats current holds the position sought, found on the way down by the
// best of each left half. A range whose best does not beat current holds
// none that does.
int32_t candidateTournament::firstBetter(size_t after, int32_t current) const {
    for (size_t k = leaves_ + after; k > 1; k /= 2) {
        if (k % 2 == 1) continue;  // a right child: its sibling lies in front
        size_t node = k + 1;
        if (tree_[node] < 0 || !better(current, tree_[node])) continue;
        while (node < leaves_) {
            const size_t left = 2 * node;
            node = tree_[left] >= 0 && better(current, tree_[left]) ? left : left + 1;
        }
        return static_cast<int32_t>(node - leaves_);
    }
    return -1;
}

void candidateTournament::select(long first) {
    // Each search below only trusts the matches of ranges that lie wholly
    // behind the last swap, which no swap so far has touched; so the
    // matches above the swapped places are played again once, at the end.
    const size_t f = static_cast<size_t>(first);
    std::vector<size_t>& nodes = dirty_;
    nodes.clear();
    for (size_t after = f;;) {
        const int32_t s = firstBetter(after, static_cast<int32_t>(f));
        if (s < 0) break;
        const size_t p = static_cast<size_t>(s);
        std::swap(candidates_[f], candidates_[p]);
        std::swap(keys_[f], keys_[p]);
        position_[candidates_[f]->number] = static_cast<int32_t>(f);
        position_[candidates_[p]->number] = s;
        if (nodes.empty()) nodes.push_back((leaves_ + f) / 2);
        nodes.push_back((leaves_ + p) / 2);
        after = p;
    }
    replayAbove(nodes);
}

void candidateTournament::replayAbove(std::vector<size_t>& nodes) {
    // All of them are on one level, and node 0 is above the root.
    std::sort(nodes.begin(), nodes.end());
    while (!nodes.empty() && nodes.front() != 0) {
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        for (size_t& k : nodes) {
            tree_[k] = best(tree_[2 * k], tree_[2 * k + 1]);
            k /= 2;
        }
    }
}

void candidateTournament::refresh() {
    // The changed leaves keep their candidates; only the matches above them
    // are played again, each once, a level at a time from the leaves up, as
    // many updates one after the other would leave them.
    std::vector<size_t>& nodes = dirty_;
    nodes.clear();
    for (uint32_t number : markedList_) {
        marked_[number] = 0;
        const int32_t at = position_[number];
        if (at < 0) continue;
        keys_[static_cast<size_t>(at)] = key_(countsOf(*candidates_[static_cast<size_t>(at)]));
        nodes.push_back((leaves_ + static_cast<size_t>(at)) / 2);
        if (queued_[number] == 0 && appliesToNone(*candidates_[static_cast<size_t>(at)])) {
            queued_[number] = 1;
            inapplicable_.push_back(number);
        }
    }
    markedList_.clear();
    replayAbove(nodes);
}

long candidateTournament::removeInapplicable(long first) {
    // The pass of removeInapplicable meets these in the order of their
    // positions; one moved into a freed slot waits for a later pass.
    std::vector<std::pair<int32_t, uint32_t>> met;
    std::vector<uint32_t> waiting;
    for (uint32_t number : inapplicable_) {
        const int32_t at = position_[number];
        if (at > first)
            met.emplace_back(at, number);
        else
            queued_[number] = 0;  // chosen, or released
    }
    std::sort(met.begin(), met.end());
    long removed = 0;
    for (const auto& [at, number] : met) {
        if (position_[number] != at) continue;  // moved in front of the pass
        const size_t s = static_cast<size_t>(at);
        releaseCandidate(candidates_[s]);
        position_[number] = -1;
        queued_[number] = 0;
        ++removed;
        const size_t last = candidates_.size() - 1;
        if (last != s) {
            candidateRule* moved = candidates_[last];
            candidates_[s] = moved;
            keys_[s] = keys_[last];
            position_[moved->number] = at;
            if (queued_[moved->number] != 0) waiting.push_back(moved->number);
        }
        candidates_.pop_back();
        keys_.pop_back();
        update(s);
        update(last);
    }
    inapplicable_ = std::move(waiting);
    return removed;
}

}  // namespace brantle

#pragma once
#include <deque>
#include <memory>
#include <mutex>

#include "rules/rulePair.h"

namespace brantle {

struct trainingPair;

// One node of the rule tree. Children follow firstChild through nextSibling
// in the order they were chosen; the links point into the tree's arena.
struct ruleNode {
    fullRulePair rule;               // a copy of the chosen candidate's texts
    ruleNode* firstChild = nullptr;
    ruleNode* nextSibling = nullptr;
    trainingPair* pairs = nullptr;   // pairs this rule gets right that no child took

    explicit ruleNode(const rulePair& r) : rule(r) {}
};

// Holds every node of one tree, made on any thread of its growth; a node
// that pruning unlinks stays here unreachable, and all go with the arena.
class ruleNodeArena {
public:
    ruleNode& make(const rulePair& rule) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return nodes_.emplace_back(rule);
    }

private:
    std::mutex mutex_;
    std::deque<ruleNode> nodes_;  // never moves a node it holds
};

// A rule tree: its root and the arena of its nodes.
class ruleTree {
public:
    ruleTree() = default;
    explicit ruleTree(const rulePair& rootRule)
        : nodes_(std::make_unique<ruleNodeArena>()), root_(&nodes_->make(rootRule)) {}
    ruleTree(ruleTree&& other) noexcept : nodes_(std::move(other.nodes_)), root_(other.root_) {
        other.root_ = nullptr;
    }
    ruleTree& operator=(ruleTree&& other) noexcept {
        nodes_ = std::move(other.nodes_);
        root_ = other.root_;
        other.root_ = nullptr;
        return *this;
    }

    ruleNode* get() const { return root_; }
    ruleNode* operator->() const { return root_; }
    ruleNode& operator*() const { return *root_; }
    explicit operator bool() const { return root_ != nullptr; }
    // Frees every node.
    void reset() {
        nodes_.reset();
        root_ = nullptr;
    }
    ruleNodeArena& nodes() { return *nodes_; }

private:
    std::unique_ptr<ruleNodeArena> nodes_;
    ruleNode* root_ = nullptr;
};

}  // namespace brantle

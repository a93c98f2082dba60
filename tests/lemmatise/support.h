#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/scratch.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/treeWalker.h"
#include "output/ruleFiles.h"
#include "rules/apply.h"
#include "rules/rulePair.h"
#include "tree/ruleNode.h"

namespace brantle::testing {

using testing_support::readFile;
using testing_support::writeFile;

// Each test runs in a fresh temporary folder, removed afterwards.
class inTempDir : public testing_support::inTempFolder {
protected:
    // Runs a program in the test's folder, with input as its standard
    // input; returns its exit status, and keeps its output for out() and err().
    int run(const std::vector<std::string>& argv, const std::string& input = {}) {
        last = testing_support::runProgram(argv, input, dir.string());
        return last.status;
    }
    const std::string& out() const { return last.out; }
    const std::string& err() const { return last.err; }

private:
    testing_support::programResult last;
};

// The rule file that bytes hold; the test fails when they hold none.
inline ruleFile parsed(const std::string& bytes) {
    ruleFile rules;
    std::string error;
    EXPECT_TRUE(rules.parse(bytes, error)) << error;
    return rules;
}

// One node of a hand-made tree in pre-order: its depth and its rule in full notation.
struct ruleLine {
    int depth;
    std::string pattern;
    std::string replacement;
};

// Builds the tree, writes it with the training's rule writer and returns
// the compact rule file.
inline std::string compactFile(const std::vector<ruleLine>& lines) {
    // Where the next child of the last node seen at each depth goes.
    std::vector<ruleNode**> nextChild;
    ruleNodeArena nodes;
    ruleNode* root = nullptr;
    for (const ruleLine& l : lines) {
        ruleNode* n = &nodes.make(fullRulePair(l.pattern.c_str(), l.replacement.c_str()));
        nextChild.resize(static_cast<size_t>(l.depth));
        if (l.depth == 0) {
            root = n;
        } else {
            *nextChild.back() = n;
            nextChild.back() = &n->nextSibling;
        }
        nextChild.push_back(&n->firstChild);
    }
    // A folder of its own: tests run in parallel in the same current folder.
    const testing_support::tempFolder scratch;
    const std::string path = scratch.file("tree.lem");
    const char* name = path.c_str();
    FILE* text = std::tmpfile();
    writeRuleTree(root, text, 0, "", "");
    FILE* compact = std::fopen(name, "wb");
    compactRuleFile(text, compact);
    std::fclose(text);
    return readFile(name);
}

// A record of a compact rule file: the sibling offset, the content, a line
// feed and the padding.
inline std::string record(int32_t offset, const std::string& content) {
    std::string r;
    const uint32_t o = static_cast<uint32_t>(offset);
    for (int k = 0; k < 4; ++k) r += static_cast<char>(o >> (8 * k) & 0xFF);
    r += content;
    r += '\n';
    while (r.size() % 4 != 0) r += '\n';
    return r;
}

// The rules of a loaded file as lines, for comparison with what was written.
inline std::vector<ruleLine> rebuilt(const ruleFile& rules) {
    std::vector<ruleLine> lines;
    for (size_t i = 0; i < rules.size(); ++i)
        lines.push_back({static_cast<int>(rules[i].depth), rules.pattern(i), rules.replacement(i)});
    return lines;
}

inline bool operator==(const ruleLine& a, const ruleLine& b) {
    return a.depth == b.depth && a.pattern == b.pattern && a.replacement == b.replacement;
}

inline void PrintTo(const ruleLine& l, std::ostream* os) {
    *os << l.depth << " {" << l.pattern << " " << l.replacement << "}";
}

inline std::vector<std::string> lemmasOf(treeWalker& l, const std::string& word) {
    std::vector<std::string> result;
    const size_t n = l.lemmatise(word);
    for (size_t k = 0; k < n; ++k) result.emplace_back(l.lemma(k));
    return result;
}

// Walks a tree the plain way: every child in order, rule by rule, in the
// given text mode; the lemma is the deepest node's.
inline int64_t plainDeepest(const ruleFile& rules, size_t root, const std::string& word, textMode mode,
                         std::string& lemma) {
    ruleOutput out;
    const applyOptions options{mode};
    auto applies = [&](size_t n) {
        return applyRule(fullRulePair(rules.pattern(n), rules.replacement(n)), word.data(), word.size(), out,
                         options);
    };
    // The identity rule of a trained root gives the word itself, up to a
    // NUL, unless the word holds a '$' (also when applyRule would take a ':'
    // at its start for the rule's wildcard and fail).
    const std::string upToNul = word.substr(0, word.find('\0'));
    if (std::string_view(rules.pattern(root)) == "^:$" && std::string_view(rules.replacement(root)) == "^:$" &&
        upToNul.find('$') == std::string::npos) {
        lemma = upToNul;
    } else if (applies(root)) {
        lemma.assign(out.lemma.data(), out.lemmaLength);
    } else {
        return -1;
    }
    size_t node = root;
    for (bool descended = true; descended;) {
        descended = false;
        for (size_t c = rules.firstChild(node); c < rules.childrenEnd(node); c = rules.nextSibling(c)) {
            if (applies(c)) {
                lemma.assign(out.lemma.data(), out.lemmaLength);
                node = c;
                descended = true;
                break;
            }
        }
    }
    return static_cast<int64_t>(node);
}

// The lemmas of word by the plain walk of every tree: distinct, in tree
// order. The mode is the rules', or bytes for a word that is not UTF-8.
inline std::vector<std::string> plainLemmas(const indexedRules& index, const std::string& word) {
    const textMode mode = index.mode() == textMode::bytes ? textMode::bytes : modeOfText(word);
    std::vector<std::string> lemmas;
    for (uint32_t root : index.rules().roots()) {
        std::string lemma;
        if (plainDeepest(index.rules(), root, word, mode, lemma) < 0) continue;
        if (std::find(lemmas.begin(), lemmas.end(), lemma) == lemmas.end()) lemmas.push_back(lemma);
    }
    return lemmas;
}

}  // namespace brantle::testing

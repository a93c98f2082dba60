#include "output/reports.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/formattedInChunks.h"
#include "base/memoryStream.h"
#include "data/trainingPair.h"
#include "rules/rulePair.h"
#include "tree/ruleNode.h"

namespace brantle {

namespace {

// At most length bytes of text, ending early at a NUL byte like "%.*s".
void writeBytes(const char* text, uint64_t length, FILE* file) {
    if (!text || length == 0) return;
    const void* nul = std::memchr(text, '\0', length);
    if (nul) length = static_cast<uint64_t>(static_cast<const char*>(nul) - text);
    std::fwrite(text, 1, length, file);
}

// "full form TAB lemma TAB" followed by mark and a line feed.
void writePair(const trainingPair& pair, const char* mark, FILE* file) {
    writeBytes(pair.word, pair.wordLength, file);
    std::fputc('\t', file);
    writeBytes(pair.lemma, pair.lemmaLength, file);
    std::fputc('\t', file);
    std::fputs(mark, file);
    std::fputc('\n', file);
}

int listLength(const trainingPair* pair) {
    int n = 0;
    for (; pair; pair = pair->next) ++n;
    return n;
}

}  // namespace

void writePairLines(const trainingPair* first, FILE* file, reportCounters& counts) {
    for (const trainingPair* pair = first; pair; pair = pair->next) {
        ++counts.words;
        writePair(*pair, "", file);
        if (pair->alternative && pair->alternative != pair) {
            ++counts.alternativeLemmas;
            for (const trainingPair* member = pair->alternative; member && member != pair;
                 member = member->alternative) {
                ++counts.notLemmatisedCorrectly;
                writePair(*member, "@@", file);
            }
        }
    }
}

namespace {

// A node's own lines in the words report: its rule, then its pairs.
void writeNodeLines(const ruleNode& node, int indentation, FILE* file, reportCounters& counts) {
    std::fprintf(file, "%*s|\t{%s\t%s}\n", indentation, "", node.rule.pattern(), node.rule.replacement());
    if (node.pairs) writePairLines(node.pairs, file, counts);
}

struct placedNode {
    const ruleNode* node;
    int indentation;
};

// The nodes of the chain from first and of all their descendants in the
// order of the report: each node, then its children's spans, then its next
// sibling's.
std::vector<placedNode> reportOrder(const ruleNode* first, int indentation) {
    std::vector<placedNode> order;
    std::vector<placedNode> open;
    if (first) open.push_back({first, indentation});
    while (!open.empty()) {
        const placedNode at = open.back();
        open.pop_back();
        order.push_back(at);
        if (at.node->nextSibling) open.push_back({at.node->nextSibling, at.indentation});
        if (at.node->firstChild) open.push_back({at.node->firstChild, at.indentation + 1});
    }
    return order;
}

}  // namespace

void writeWordsReport(const ruleNode* first, FILE* file, int indentation, reportCounters& counts) {
    // Siblings are walked in a loop; only a step down into children recurses.
    for (const ruleNode* node = first; node; node = node->nextSibling) {
        writeNodeLines(*node, indentation, file, counts);
        if (node->firstChild) writeWordsReport(node->firstChild, file, indentation + 1, counts);
    }
}

std::string wordsReportText(const ruleNode* first, reportCounters& counts, threadPool* threads) {
    memoryStream text;
    if (threads == nullptr) {
        writeWordsReport(first, text.get(), 0, counts);
        return text.text();
    }
    // Every node's lines depend on that node alone: runs of nodes in the
    // report's order are formatted apart and put together in that order.
    const std::vector<placedNode> order = reportOrder(first, 0);
    std::mutex countsMutex;
    writeFormattedInChunks(text.get(), order.size(), threads, [&](size_t begin, size_t end, FILE* part) {
        reportCounters own;
        for (size_t i = begin; i < end; ++i) writeNodeLines(*order[i].node, order[i].indentation, part, own);
        const std::lock_guard<std::mutex> lock(countsMutex);
        counts.words += own.words;
        counts.alternativeLemmas += own.alternativeLemmas;
        counts.notLemmatisedCorrectly += own.notLemmatisedCorrectly;
    });
    return text.text();
}

namespace {

// "%d\t%d\t%f\t%f\n" of the counts and their logarithms: to_chars writes
// the digits printf writes (the shortest exact ones for the integers, the
// correctly rounded six decimals for the logarithms) at a fraction of the cost.
void writeCountingRow(int nodes, int pairs, FILE* file) {
    char row[128];
    char* at = row;
    // Each field leaves room for the byte after it.
    auto put = [&](auto value, char after) {
        at = std::to_chars(at, row + sizeof row - 1, value).ptr;
        *at++ = after;
    };
    auto putLog = [&](int n, char after) {
        at = std::to_chars(at, row + sizeof row - 1, std::log(static_cast<double>(n)), std::chars_format::fixed, 6).ptr;
        *at++ = after;
    };
    put(nodes, '\t');
    put(pairs, '\t');
    putLog(nodes, '\t');
    putLog(pairs, '\n');
    std::fwrite(row, 1, static_cast<size_t>(at - row), file);
}

}  // namespace

// The rows come in post-order of the first-child / next-sibling links: a
// node's row follows the rows of its first child's span and of its next
// sibling's span. Along a chain X1 -> X2 -> ... -> Xn that is: the rows of
// the children of X1, X2, ..., Xn (each child chain bottom up), then the rows
// of Xn, ..., X2, X1, each counting itself, its children's span and the
// span of the rest of the chain. So the chain is walked forwards for the
// children and backwards for its own rows; only children recurse.
void writeCountingTable(const ruleNode* node, int& totalNodes, int& totalPairs, FILE* file) {
    struct span {
        const ruleNode* node;
        int nodes;
        int pairs;
    };
    std::vector<span> chain;
    for (const ruleNode* x = node; x; x = x->nextSibling) {
        span s{x, 1, listLength(x->pairs)};
        if (x->firstChild) writeCountingTable(x->firstChild, s.nodes, s.pairs, file);
        chain.push_back(s);
    }
    int nodes = 0;
    int pairs = 0;
    for (auto s = chain.rbegin(); s != chain.rend(); ++s) {
        nodes += s->nodes;
        pairs += s->pairs;
        writeCountingRow(nodes, pairs, file);
    }
    totalNodes += nodes;
    totalPairs += pairs;
}

}  // namespace brantle

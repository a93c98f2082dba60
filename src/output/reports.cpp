#include "output/reports.h"

#include <cmath>
#include <cstring>
#include <vector>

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

void writeWordsReport(const ruleNode* first, FILE* file, int indentation, reportCounters& counts) {
    // Siblings are walked in a loop; only a step down into children recurses.
    for (const ruleNode* node = first; node; node = node->nextSibling) {
        std::fprintf(file, "%*s|\t{%s\t%s}\n", indentation, "", node->rule.pattern(),
                     node->rule.replacement());
        if (node->pairs) writePairLines(node->pairs, file, counts);
        if (node->firstChild) writeWordsReport(node->firstChild, file, indentation + 1, counts);
    }
}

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
        std::fprintf(file, "%d\t%d\t%f\t%f\n", nodes, pairs, std::log(static_cast<double>(nodes)),
                     std::log(static_cast<double>(pairs)));
    }
    totalNodes += nodes;
    totalPairs += pairs;
}

}  // namespace brantle

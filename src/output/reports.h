#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace brantle {

struct ruleNode;
struct trainingPair;
class threadPool;

// Counters of the words report, added to as its lines are written.
struct reportCounters {
    int32_t words = 0;                   // pair lines written
    int32_t alternativeLemmas = 0;       // pairs whose homograph ring holds other pairs
    int32_t notLemmatisedCorrectly = 0;  // ring member lines written
};

// Writes the rule line of every node of the chain (and of their descendants,
// one indentation deeper) followed by the node's pair lines.
void writeWordsReport(const ruleNode* first, FILE* file, int indentation, reportCounters& counts);
// The same text for the chain from first at indentation 0; with threads,
// formatted in shares on them.
std::string wordsReportText(const ruleNode* first, reportCounters& counts, threadPool* threads);
// The pair lines of one pair list; each pair with other readings is followed
// by one "@@" line per other member of its ring.
void writePairLines(const trainingPair* first, FILE* file, reportCounters& counts);
// Writes the counting.tab rows of the node's span (the node, its descendants,
// its later siblings and theirs), bottom up, and adds the span's node and
// pair counts to the totals.
void writeCountingTable(const ruleNode* node, int& totalNodes, int& totalPairs, FILE* file);

}  // namespace brantle

#pragma once
#include <cstdint>
#include <cstdio>

namespace brantle {

struct ruleNode;

struct reportCounters {
    int32_t words = 0;
    int32_t alternativeLemmas = 0;
    int32_t notLemmatisedCorrectly = 0;
};
extern reportCounters reportCount;

void writeWordsReport(const ruleNode* first, FILE* file, int indentation);
void writeCountingTable(const ruleNode* node, int& totalNodes, int& totalPairs, FILE* file);

}  // namespace brantle

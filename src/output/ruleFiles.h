#pragma once
#include <cstdint>
#include <cstdio>

namespace brantle {

struct ruleNode;

int countRules(const ruleNode* first);
double weightedRuleCount(const ruleNode* first);

// Writes numberOfRules_%d.txt and the compact rule file (by way of the
// "rules_%d%s.lel" text). outputName null: the ".lel" name ending in ".lem".
// compactFailed (if given) is set when the compact file could not be created or written.
bool writeRuleFiles(const ruleNode* root, const char* nameTag, int cutoff, const char* outputName,
                    int32_t& ruleCount, double& weightedCount, bool* compactFailed = nullptr);

// Converts the ".lel" text (open, positioned at its end) into the compact
// file, which it closes. Returns false when a write failed.
bool compactRuleFile(FILE* text, FILE* compact);

}  // namespace brantle

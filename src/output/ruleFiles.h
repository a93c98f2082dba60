#pragma once
#include <cstdint>
#include <cstdio>

namespace brantle {

struct ruleNode;
struct runSettings;
class strng;

// Number of nodes in the chain that starts at first and in all their descendants.
int countRules(const ruleNode* first);
// Sum over the same nodes of 5000 / (n * n + 5000), n = length of the node's own pair list.
double weightedRuleCount(const ruleNode* first);

// Writes numberOfRules_%d.txt and the compact rule file (by way of the
// "rules_%d%s.lel" text, which is deleted again), in the run's folder.
// outputName null: the ".lel" name ending in ".lem"; a given outputName is
// used as it is. ruleCount and weightedCount are set before any file is
// opened. Returns false when numberOfRules_%d.txt or the ".lel" text cannot
// be created (no rule file, no message; compactFailed stays false).
// compactFailed (if given) is set when the compact file could not be created,
// the text it is made from could not be written whole, or a write to it
// failed; a message naming the compact file then goes to the run's err.
bool writeRuleFiles(const ruleNode* root, const char* nameTag, int cutoff, const char* outputName,
                    int32_t& ruleCount, double& weightedCount, const runSettings& settings,
                    bool* compactFailed = nullptr);

// Writes the ".lel" lines of the chain that starts at first, each node
// followed by its descendants, at the given depth. The contexts are what the
// ancestors' patterns already demand at the start and at the end.
void writeRuleTree(const ruleNode* first, FILE* text, int depth, const strng& prefixContext,
                   const strng& suffixContext);

// Converts the ".lel" text (open for reading, positioned at its end; it stays
// open) into the compact file, which it closes. Returns false when the text
// could not be read back whole or a write to the compact file failed.
bool compactRuleFile(FILE* text, FILE* compact);

}  // namespace brantle

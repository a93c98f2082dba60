#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace brantle {

class atomicFile;
struct ruleNode;
struct runSettings;
class threadPool;

// Number of nodes in the chain that starts at first and in all their descendants.
int countRules(const ruleNode* first);
// Sum over the same nodes of 5000 / (n * n + 5000), n = length of the node's
// own pair list; with threads, long chains in shares (the same sum).
double weightedRuleCount(const ruleNode* first, threadPool* threads = nullptr);

// Writes numberOfRules_%d.txt and the compact rule file, in the run's
// folder, each through a temporary file renamed into place. The compact file
// is made from the rules' text (".lel" lines) held in memory. outputName
// null: "rules_%d%s.lem"; a given outputName is used as it is. ruleCount and
// weightedCount are set before any file is opened. Returns false when
// numberOfRules_%d.txt cannot be created (no rule file; the message names
// the rule file and why; compactFailed stays false); a failure writing it
// is a warning.
// compactFailed (if given) is set when the compact file could not be
// created, written or put in place; a message naming the compact file and
// the system's reason then goes to the run's err. threads (if given) count
// the rules' weight and format their text.
bool writeRuleFiles(const ruleNode* root, const char* nameTag, int cutoff, const char* outputName,
                    int32_t& ruleCount, double& weightedCount, const runSettings& settings,
                    bool* compactFailed = nullptr, threadPool* threads = nullptr);

// Writes the ".lel" lines of the chain that starts at first, each node
// followed by its descendants, at the given depth. The contexts are what the
// ancestors' patterns already demand at the start and at the end.
void writeRuleTree(const ruleNode* first, FILE* text, int depth, std::string_view prefixContext,
                   std::string_view suffixContext);

// The compact rule file of the tree, made in memory (its text formatted on
// threads when given); false when the tree's jumps do not fit the format's
// offsets.
bool compactRuleBytes(const ruleNode* root, std::string& bytes, threadPool* threads = nullptr);

// The compact file's bytes for the ".lel" text; false when the tree's jumps
// do not fit the format's offsets.
bool compactRules(std::string_view text, std::string& out);

// The warning for a report file that could not be written: its name and the reason.
void warnUnwritten(const runSettings& settings, const atomicFile& file);

// Converts the ".lel" text (open for reading, positioned at its end; it stays
// open) into the compact file, which it closes. Returns false when the text
// could not be read back whole or a write to the compact file failed.
bool compactRuleFile(FILE* text, FILE* compact);

}  // namespace brantle

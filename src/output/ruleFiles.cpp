#include "output/ruleFiles.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomicFile.h"
#include "base/formattedInChunks.h"
#include "base/memoryStream.h"
#include "base/printable.h"
#include "base/settings.h"
#include "base/threadPool.h"
#include "data/trainingPair.h"
#include "output/splitRule.h"
#include "rules/rulePair.h"
#include "tree/ruleNode.h"

namespace brantle {

namespace {

// The rule text without its "^" and "$".
std::string_view withoutAnchors(std::string_view text) {
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
}

long listLength(const trainingPair* pair) {
    long n = 0;
    for (; pair; pair = pair->next) ++n;
    return n;
}

}  // namespace

// Recursion goes as deep as the tree, however long a sibling chain is; a null chain counts 0.
int countRules(const ruleNode* first) {
    int count = 0;
    for (const ruleNode* node = first; node; node = node->nextSibling) {
        ++count;
        if (node->firstChild) count += countRules(node->firstChild);
    }
    return count;
}

namespace {

double weightOf(const ruleNode* node) {
    const double n = static_cast<double>(listLength(node->pairs));
    return 5000.0 / (n * n + 5000.0);
}

// The sum of the weights of the chain and its descendants, each node's
// weight added before its children's sum: the order decides the last bit.
template <typename Weight>
double weightedSum(const ruleNode* first, Weight& weight) {
    double sum = 0.0;
    for (const ruleNode* node = first; node; node = node->nextSibling) {
        sum += weight(node);
        if (node->firstChild) sum += weightedSum(node->firstChild, weight);
    }
    return sum;
}

void inSumOrder(const ruleNode* first, std::vector<const ruleNode*>& nodes) {
    for (const ruleNode* node = first; node; node = node->nextSibling) {
        nodes.push_back(node);
        if (node->firstChild) inSumOrder(node->firstChild, nodes);
    }
}

}  // namespace

double weightedRuleCount(const ruleNode* first, threadPool* threads) {
    if (threads == nullptr) return weightedSum(first, weightOf);
    // Walking the pair lists is the slow part: the weights are made on the
    // threads, then added up in the same order as above.
    std::vector<const ruleNode*> nodes;
    inSumOrder(first, nodes);
    std::vector<double> weights(nodes.size());
    threads->parallelFor(nodes.size(), 1024, [&](size_t begin, size_t end, int) {
        for (size_t i = begin; i < end; ++i) weights[i] = weightOf(nodes[i]);
    });
    size_t next = 0;
    auto made = [&](const ruleNode*) { return weights[next++]; };
    return weightedSum(first, made);
}

namespace {

// One ".lel" line: the depth, then the segment pairs, prefix pair first,
// then the suffix pair, then the infixes in order. order is scratch space.
void writeRuleLine(const ruleSegments& segments, int depth, std::vector<size_t>& order, FILE* text) {
    const size_t pairs = segments.pairCount();
    order.clear();
    if (pairs > 0) order.push_back(0);
    if (pairs > 1) order.push_back(pairs - 1);
    for (size_t k = 1; k + 1 < pairs; ++k) order.push_back(k);

    std::fprintf(text, "%d\t", depth);
    for (size_t j = 0; j < order.size(); ++j) {
        const std::string& patternSegment = segments.pattern[order[j]];
        const std::string_view replacementSegment = segments.replacementOf(order[j]);
        std::fprintf(text, j + 1 < order.size() ? "%s\t%.*s\t" : "%s\t%.*s", patternSegment.c_str(),
                     static_cast<int>(replacementSegment.size()), replacementSegment.data());
    }
    std::fputc('\n', text);
}

void splitNodeRule(const ruleNode& node, std::string_view prefixContext, std::string_view suffixContext,
                   ruleSegments& segments, ownAffixes* own) {
    splitRule(withoutAnchors(node.rule.pattern()), withoutAnchors(node.rule.replacement()), prefixContext,
              suffixContext, segments, own);
}

// The rule text of the chain from first on threads. A line depends on its
// node and on what its ancestors demand, so the nodes are put in the order
// of the text first; then the contexts that parents hand down are worked
// out a depth at a time, and the lines are formatted in shares.
std::string ruleTreeTextOnThreads(const ruleNode* first, threadPool& threads) {
    struct placedRule {
        const ruleNode* node;
        int depth;
        int32_t parent;  // index in the order, -1 for the first chain
    };
    std::vector<placedRule> order;
    std::vector<std::vector<int32_t>> parentsAt;  // by depth, the indices of nodes with children
    std::vector<placedRule> open;
    if (first) open.push_back({first, 0, -1});
    while (!open.empty()) {
        const placedRule at = open.back();
        open.pop_back();
        const int32_t index = static_cast<int32_t>(order.size());
        order.push_back(at);
        if (at.node->nextSibling) open.push_back({at.node->nextSibling, at.depth, at.parent});
        if (at.node->firstChild) {
            if (parentsAt.size() <= static_cast<size_t>(at.depth)) parentsAt.resize(static_cast<size_t>(at.depth) + 1);
            parentsAt[static_cast<size_t>(at.depth)].push_back(index);
            open.push_back({at.node->firstChild, at.depth + 1, index});
        }
    }
    // What each parent's children are handed: its own context and affixes.
    std::vector<ownAffixes> handed(order.size());
    const auto contextOf = [&](int32_t parent, bool suffix) -> std::string_view {
        if (parent < 0) return {};
        return suffix ? handed[static_cast<size_t>(parent)].suffix : handed[static_cast<size_t>(parent)].prefix;
    };
    for (const std::vector<int32_t>& level : parentsAt) {
        threads.parallelFor(level.size(), 256, [&](size_t begin, size_t end, int) {
            ruleSegments segments;
            ownAffixes own;
            for (size_t k = begin; k < end; ++k) {
                const placedRule& p = order[static_cast<size_t>(level[k])];
                const std::string_view prefix = contextOf(p.parent, false), suffix = contextOf(p.parent, true);
                splitNodeRule(*p.node, prefix, suffix, segments, &own);
                ownAffixes& h = handed[static_cast<size_t>(level[k])];
                h.prefix = std::string(prefix) + own.prefix;
                h.suffix = own.suffix + std::string(suffix);
            }
        });
    }
    memoryStream text;
    // The contexts are handed down already: the lines need no affixes.
    writeFormattedInChunks(text.get(), order.size(), &threads, [&](size_t begin, size_t end, FILE* part) {
        ruleSegments segments;
        std::vector<size_t> pairOrder;
        for (size_t i = begin; i < end; ++i) {
            const placedRule& p = order[i];
            splitNodeRule(*p.node, contextOf(p.parent, false), contextOf(p.parent, true), segments, nullptr);
            writeRuleLine(segments, p.depth, pairOrder, part);
        }
    });
    std::string lines = text.text();
    if (std::ferror(text.get())) throw std::bad_alloc();
    return lines;
}

}  // namespace

void writeRuleTree(const ruleNode* first, FILE* text, int depth, std::string_view prefixContext,
                   std::string_view suffixContext) {
    // Siblings are walked in a loop; only a step down into children recurses.
    ruleSegments segments;
    ownAffixes own;
    std::vector<size_t> order;
    for (const ruleNode* node = first; node; node = node->nextSibling) {
        const bool hasChildren = node->firstChild != nullptr;
        splitNodeRule(*node, prefixContext, suffixContext, segments, hasChildren ? &own : nullptr);
        writeRuleLine(segments, depth, order, text);
        if (hasChildren) {
            const std::string childPrefix = std::string(prefixContext) + own.prefix;
            const std::string childSuffix = own.suffix + std::string(suffixContext);
            writeRuleTree(node->firstChild, text, depth + 1, childPrefix, childSuffix);
        }
    }
}

bool compactRuleBytes(const ruleNode* root, std::string& bytes, threadPool* threads) {
    // The rules' text is made in memory and turned into the compact form.
    if (threads != nullptr && threads->threads() > 1) return compactRules(ruleTreeTextOnThreads(root, *threads), bytes);
    memoryStream text;
    writeRuleTree(root, text.get(), 0, "", "");
    const std::string lines = text.text();
    if (std::ferror(text.get())) throw std::bad_alloc();
    return compactRules(lines, bytes);
}

bool writeRuleFiles(const ruleNode* root, const char* nameTag, int cutoff, const char* outputName,
                    int32_t& ruleCount, double& weightedCount, const runSettings& settings, bool* compactFailed,
                    threadPool* threads) {
    if (compactFailed) *compactFailed = false;
    ruleCount = countRules(root);
    weightedCount = weightedRuleCount(root, threads);

    const std::string numberName = settings.file("numberOfRules_" + std::to_string(cutoff) + ".txt");
    const std::string compactName =
        outputName ? std::string(outputName)
                   : settings.file("rules_" + std::to_string(cutoff) + (nameTag ? nameTag : "") + ".lem");
    {
        atomicFile numberFile(numberName, settings.temporaries);
        if (!numberFile.opened()) {
            std::fprintf(settings.err, "Cannot write rule file %s: cannot create %s: %s\n",
                         printable(compactName).c_str(), printable(numberName).c_str(), numberFile.reason());
            return false;
        }
        std::fprintf(numberFile.stream(), "%d\n%f", ruleCount, weightedCount);
        if (!numberFile.commit()) warnUnwritten(settings, numberFile);
    }

    std::string bytes;
    const bool compacted = compactRuleBytes(root, bytes, threads);

    std::string failure;
    if (!compacted)
        failure = "the rules do not fit the format";
    else if (!writeFileAtomically(compactName, bytes, settings.temporaries, failure))
        failure = failure.substr(compactName.size() + 2);  // the reason alone
    if (!failure.empty()) {
        std::fprintf(settings.err, "Cannot write rule file %s: %s\n", printable(compactName).c_str(), failure.c_str());
        if (compactFailed) *compactFailed = true;
    }
    return true;
}

void warnUnwritten(const runSettings& settings, const atomicFile& file) {
    std::fprintf(settings.err, "Cannot write %s: %s\n", printable(file.name()).c_str(), file.reason());
}

}  // namespace brantle

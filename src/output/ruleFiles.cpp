/*
 * Turns a rule tree into two outputs: a small text file holding the rule count and the weighted
 * count, and the compact rule file. writeRuleFiles drives the work: it computes both counts,
 * writes the first file, then has compactRuleBytes print the tree through writeRuleTree into
 * memory and hand that text to compactRules. On the way down, writeRuleTree gathers the pattern
 * text that ancestors already demand, so a child's line holds just what it adds. Trouble with the
 * compact file is told through compactFailed and a message, not through the return value.
 */
#include "output/ruleFiles.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/atomicFile.h"
#include "base/printable.h"
#include "base/settings.h"
#include "base/strng.h"
#include "data/trainingPair.h"
#include "output/splitRule.h"
#include "rules/rulePair.h"
#include "tree/ruleNode.h"

namespace brantle {

namespace {

// The rule text without its "^" and "$".
strng* withoutAnchors(const strng& text) {
    long length = static_cast<long>(std::char_traits<char>::length(text.text()));
    // Drops the first and last character without looking at them, so "^:$" gives ":". A text
    // shorter than two characters, such as an empty pattern, gives an empty strng. The caller owns
    // the result either way.
    return length >= 2 ? text.substr(1, length - 2) : new strng("");
}

// An odd slot is null when the replacement has fewer segments than the pattern; its column is then
// printed empty.
const char* slotText(const segmentTable& table, size_t i) {
    const strng* s = table.slot(i);
    return s ? s->text() : "";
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

double weightedRuleCount(const ruleNode* first) {
    double sum = 0.0;
    for (const ruleNode* node = first; node; node = node->nextSibling) {
        double n = static_cast<double>(listLength(node->pairs));
        // A node without pairs adds 1, and the share falls as the list grows: 50 pairs add 5000 /
        // 7500, about 0.67, and 100 pairs add 5000 / 15000, about 0.33.
        sum += 5000.0 / (n * n + 5000.0);
        if (node->firstChild) sum += weightedRuleCount(node->firstChild);
    }
    return sum;
}

void writeRuleTree(const ruleNode* first, FILE* text, int depth, const strng& prefixContext,
                   const strng& suffixContext) {
    // Siblings are walked in a loop; only a step down into children recurses.
    for (const ruleNode* node = first; node; node = node->nextSibling) {
        std::unique_ptr<strng> pattern(withoutAnchors(strng(node->rule->pattern())));
        std::unique_ptr<strng> replacement(withoutAnchors(strng(node->rule->replacement())));
        const bool hasChildren = node->firstChild != nullptr;
        segmentTable table;
        strng* prefix = nullptr;
        strng* suffix = nullptr;
        // Own ends are requested just for a node with children, since nothing but the child
        // contexts uses them; for a leaf both pointers stay null.
        splitRule(*pattern, *replacement, prefixContext, suffixContext, table,
                  hasChildren ? &prefix : nullptr, hasChildren ? &suffix : nullptr);
        std::unique_ptr<strng> ownPrefix(prefix);
        std::unique_ptr<strng> ownSuffix(suffix);

        // Prefix pair first, then the suffix pair, then the infixes in order.
        const size_t pairs = table.pairCount();
        std::vector<size_t> order;
        order.reserve(pairs);
        if (pairs > 0) order.push_back(0);
        // With four pairs the order is 0, 3, 1, 2. A single pair is both first and last and must
        // be listed once, hence the test for more than one.
        if (pairs > 1) order.push_back(pairs - 1);
        for (size_t k = 1; k + 1 < pairs; ++k) order.push_back(k);

        std::fprintf(text, "%d\t", depth);
        for (size_t j = 0; j < order.size(); ++j) {
            std::fprintf(text, j + 1 < order.size() ? "%s\t%s\t" : "%s\t%s",
                         slotText(table, 2 * order[j]), slotText(table, 2 * order[j] + 1));
        }
        std::fputc('\n', text);

        if (hasChildren) {
            // Contexts grow inwards from the word's ends: the own prefix goes after the inherited
            // one, the own suffix before it. With "un" and "s" inherited, a node adding "der" and
            // "ie" passes on "under" and "ies".
            strng childPrefix(prefixContext);
            childPrefix.cat({ownPrefix.get()});
            strng childSuffix(*ownSuffix);
            childSuffix.cat({&suffixContext});
            writeRuleTree(node->firstChild, text, depth + 1, childPrefix, childSuffix);
        }
    }
}

bool compactRuleBytes(const ruleNode* root, std::string& bytes) {
    // The rules' text is made in memory and turned into the compact form.
    char* textData = nullptr;
    size_t textSize = 0;
    FILE* text = open_memstream(&textData, &textSize);
    if (!text) throw std::bad_alloc();
    {
        strng emptyPrefix("");
        strng emptySuffix("");
        writeRuleTree(root, text, 0, emptyPrefix, emptySuffix);
    }
    // The stream must be closed before textData and textSize are read, as closing flushes the text
    // and sets both. The buffer is ours to free even if closing failed.
    const bool textMade = std::fclose(text) == 0;
    const bool compacted = textMade && compactRules(std::string_view(textData, textSize), bytes);
    std::free(textData);
    if (!textMade) throw std::bad_alloc();
    return compacted;
}

bool writeRuleFiles(const ruleNode* root, const char* nameTag, int cutoff, const char* outputName,
                    int32_t& ruleCount, double& weightedCount, const runSettings& settings, bool* compactFailed) {
    if (compactFailed) *compactFailed = false;
    ruleCount = countRules(root);
    weightedCount = weightedRuleCount(root);

    const std::string numberName = settings.file("numberOfRules_" + std::to_string(cutoff) + ".txt");
    const std::string compactName =
        outputName ? std::string(outputName)
                   : settings.file("rules_" + std::to_string(cutoff) + (nameTag ? nameTag : "") + ".lem");
    {
        // The inner block ends numberFile's life before the compact file is begun. A failed commit
        // warns and goes on, while a failed open ends the whole run of this function.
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
    const bool compacted = compactRuleBytes(root, bytes);

    std::string failure;
    // Nothing is written when the rules do not fit. Cutting the name and two more characters off
    // relies on writeFileAtomically starting its message with compactName, as the line below
    // prints the name itself.
    if (!compacted)
        failure = "the rules do not fit the format";
    else if (!writeFileAtomically(compactName, bytes, settings.temporaries, failure))
        failure = failure.substr(compactName.size() + 2);  // the reason alone
    if (!failure.empty()) {
        std::fprintf(settings.err, "Cannot write rule file %s: %s\n", printable(compactName).c_str(), failure.c_str());
        if (compactFailed) *compactFailed = true;
    }
    // Reached with a failed compact file too, so a caller that needs that file must pass
    // compactFailed.
    return true;
}

void warnUnwritten(const runSettings& settings, const atomicFile& file) {
    std::fprintf(settings.err, "Cannot write %s: %s\n", printable(file.name()).c_str(), file.reason());
}

}  // namespace brantle

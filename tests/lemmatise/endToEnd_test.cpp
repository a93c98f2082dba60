#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/support.h"
#include "lemmatise/treeWalker.h"

namespace brantle {
namespace {

using testing::readFile;
using testing::writeFile;

// One rule of a words report with the pairs it holds.
struct reportedNode {
    int depth;
    std::string pattern;
    std::string replacement;
    std::vector<std::pair<std::string, std::string>> pairs;
};

// Reads the rule lines ("  |\t{pattern\treplacement}") and the pair lines
// ("form\tlemma\t") of a words report; the lines of other readings ("@@")
// and the totals are left out.
std::vector<reportedNode> readReport(const std::string& name) {
    std::vector<reportedNode> nodes;
    const std::string text = readFile(name);
    for (size_t at = 0; at < text.size();) {
        size_t lf = text.find('\n', at);
        if (lf == std::string::npos) lf = text.size();
        const std::string line = text.substr(at, lf - at);
        at = lf + 1;
        const size_t bar = line.find("|\t{");
        if (bar != std::string::npos && line.find_first_not_of(' ') == bar && line.back() == '}') {
            const size_t tab = line.find('\t', bar + 3);
            nodes.push_back({static_cast<int>(bar), line.substr(bar + 3, tab - bar - 3),
                             line.substr(tab + 1, line.size() - tab - 2), {}});
            continue;
        }
        const size_t tab = line.find('\t');
        if (!nodes.empty() && tab != std::string::npos && line.back() == '\t' && line.find('\t', tab + 1) == line.size() - 1)
            nodes.back().pairs.emplace_back(line.substr(0, tab), line.substr(tab + 1, line.size() - tab - 2));
    }
    return nodes;
}

class lemmatiseEndToEnd : public testing::inTempDir {
protected:
    // Trains on list with cutoff 0 into the rule file "rules"; returns the
    // number of passes that wrote a words report.
    int train(const std::string& list) {
        EXPECT_EQ(run({BRANTLE_BINARY, "-i", list, "-f", "sugar", "-c", "0", "-o", "rules", "-e", "en"}), 0) << err();
        int passes = 0;
        while (std::filesystem::exists("words_en" + std::to_string(passes + 1) + ".txt")) ++passes;
        return passes;
    }

    // Every tree of the combined rule file is the tree of its pass, rule for
    // rule, and every pair that the pass kept in a node reaches that node
    // and gets its lemma.
    void checkAgainstReports(int passes) {
        ruleFile file;
        std::string error;
        ASSERT_TRUE(file.load("rules", error)) << error;
        const indexedRules index(std::move(file));
        const ruleFile& rules = index.rules();
        ASSERT_EQ(rules.roots().size(), static_cast<size_t>(passes));
        treeWalker l(index);
        for (int pass = 0; pass < passes; ++pass) {
            const std::vector<reportedNode> report = readReport("words_en" + std::to_string(pass + 1) + ".txt");
            const size_t root = rules.roots()[pass];
            const size_t end = pass + 1 < passes ? rules.roots()[pass + 1] : rules.size();
            ASSERT_EQ(end - root, report.size()) << "pass " << pass + 1;
            size_t checked = 0;
            for (size_t k = 0; k < report.size(); ++k) {
                const size_t node = root + k;
                ASSERT_EQ(static_cast<int>(rules[node].depth), report[k].depth) << node;
                ASSERT_EQ(rules.pattern(node), report[k].pattern) << node;
                ASSERT_EQ(rules.replacement(node), report[k].replacement) << node;
                for (const auto& [form, lemma] : report[k].pairs) {
                    EXPECT_EQ(l.deepestNode(root, form), static_cast<int64_t>(node)) << form;
                    EXPECT_EQ(std::string(l.treeLemma()), lemma) << form;
                    ++checked;
                }
            }
            EXPECT_GT(checked, 0u);
        }
    }
};

TEST_F(lemmatiseEndToEnd, BundledSample) {
    const int passes = train(std::string(BRANTLE_SOURCE_DIR) + "/data/en-sample.txt");
    ASSERT_EQ(passes, 1);
    checkAgainstReports(passes);
}

// Real lists: German (prefix rules, non-ASCII letters) and the English
// exception lists with homographs, trained in two passes.
TEST_F(lemmatiseEndToEnd, RealLists) {
    const std::string data = BRANTLE_SHARED_DATA;
    if (!std::filesystem::exists(data + "/de-sample-2000.txt")) GTEST_SKIP() << "no " << data;
    for (const char* list : {"de-sample-2000.txt", "en-wordnet-exc.txt"}) {
        SCOPED_TRACE(list);
        for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
        const int passes = train(data + "/" + list);
        ASSERT_GE(passes, 1);
        checkAgainstReports(passes);
    }
}

// Full forms with two lemmas: the second pass learns the readings that the
// first one's rules do not give, rulemeld combines both, and the lemmatiser
// gives both readings.
TEST_F(lemmatiseEndToEnd, TwoPassHomographs) {
    std::string list;
    const std::vector<std::pair<const char*, const char*>> regular = {
        {"walked", "walk"}, {"talked", "talk"}, {"jumped", "jump"}, {"played", "play"},
        {"cats", "cat"},    {"dogs", "dog"},    {"trees", "tree"},  {"flies", "fly"},
        {"tries", "try"},   {"house", "house"}, {"tree", "tree"},   {"walk", "walk"},
    };
    for (const auto& [form, lemma] : regular) list += std::string(form) + "\t" + lemma + "\n";
    const std::vector<std::pair<const char*, std::set<std::string>>> homographs = {
        {"saw", {"see", "saw"}}, {"left", {"leave", "left"}}, {"lives", {"life", "live"}},
        {"axes", {"axe", "axis"}}, {"found", {"find", "found"}},
    };
    for (const auto& [form, lemmas] : homographs)
        for (const std::string& lemma : lemmas) list += std::string(form) + "\t" + lemma + "\n";
    writeFile("list.txt", list);
    const int passes = train("list.txt");
    ASSERT_EQ(passes, 2);
    checkAgainstReports(passes);

    ruleFile file;
    std::string error;
    ASSERT_TRUE(file.load("rules", error)) << error;
    const indexedRules index(std::move(file));
    treeWalker l(index);
    for (const auto& [form, lemmas] : homographs) {
        const size_t n = l.lemmatise(form);
        std::set<std::string> given;
        for (size_t k = 0; k < n; ++k) given.emplace(l.lemma(k));
        EXPECT_EQ(given, lemmas) << form;
    }
    for (const auto& [form, lemma] : regular) {
        l.lemmatise(form);
        EXPECT_EQ(l.lemma(0), lemma) << form;
    }
}

}  // namespace
}  // namespace brantle

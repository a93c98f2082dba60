#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/casePolicy.h"

namespace brantle {
namespace {

// Behaves as a rule tree would on these words: endings are cut and the rest
// is copied, capitals included; the words asked are recorded.
struct endingCutter {
    std::vector<std::string>* asked;
    void operator()(std::string_view word, std::vector<std::string>& lemmas) const {
        asked->emplace_back(word);
        lemmas.clear();
        for (std::string_view ending : {"ed", "er", "s"}) {
            if (word.size() > ending.size() && word.substr(word.size() - ending.size()) == ending) {
                lemmas.emplace_back(word.substr(0, word.size() - ending.size()));
                return;
            }
        }
        lemmas.emplace_back(word);
    }
};

std::string first(const lemmaSource& source, std::string_view word) {
    std::vector<std::string> lemmas;
    source(word, lemmas);
    return lemmas.empty() ? "" : lemmas[0];
}

TEST(casePolicy, keepLowerAndAutoOnEachShapeOfWord) {
    std::vector<std::string> asked;
    const lemmaSource tree = endingCutter{&asked};
    const lemmaSource keep = withCasePolicy(tree, {casePolicy::keep, false, textMode::utf8});
    const lemmaSource lower = withCasePolicy(tree, {casePolicy::lower, false, textMode::utf8});
    const lemmaSource names = withCasePolicy(tree, {casePolicy::automatic, false, textMode::utf8});
    const lemmaSource nouns = withCasePolicy(tree, {casePolicy::automatic, true, textMode::utf8});
    const casedLemmas namesInside(tree, {casePolicy::automatic, false, textMode::utf8});
    const casedLemmas nounsInside(tree, {casePolicy::automatic, true, textMode::utf8});
    const auto inside = [](const casedLemmas& source, std::string_view word) {
        std::vector<std::string> lemmas;
        source(word, false, lemmas);
        return lemmas.at(0);
    };
    const struct {
        const char* word;
        const char* keep;
        const char* lower;
        const char* autoNames;  // capitals not lexical (English), at the start of a sentence
        const char* autoNouns;  // capitals lexical (German)
        const char* autoNamesInside;  // not lexical, inside a sentence
    } cases[] = {
        {"walked", "walk", "walk", "walk", "walk", "walk"},
        {"Walked", "Walk", "walk", "walk", "Walk", "Walk"},
        {"\u00c4pfels", "\u00c4pfel", "\u00e4pfel", "\u00e4pfel", "\u00c4pfel", "\u00c4pfel"},
        // In capitals: the lower-case or title-case reading when the rules change it ...
        {"WALKED", "WALKED", "walk", "walk", "Walk", "walk"},
        {"H\u00c4USER", "H\u00c4USER", "h\u00e4us", "h\u00e4us", "H\u00e4us", "h\u00e4us"},
        // ... else an abbreviation, as it is.
        {"NATO", "NATO", "nato", "NATO", "NATO", "NATO"},
        {"iPhones", "iPhone", "iphone", "iPhone", "iPhone", "iPhone"},
        {"McDonalds", "McDonald", "mcdonald", "McDonald", "McDonald", "McDonald"},
        {"3Ds", "3D", "3d", "3D", "3D", "3D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(first(keep, c.word), c.keep);
        EXPECT_EQ(first(lower, c.word), c.lower);
        EXPECT_EQ(first(names, c.word), c.autoNames);
        EXPECT_EQ(first(nouns, c.word), c.autoNouns);
        EXPECT_EQ(inside(namesInside, c.word), c.autoNamesInside);
        EXPECT_EQ(inside(nounsInside, c.word), c.autoNouns);  // position does not matter here
    }
    // A word without capitals is asked once, as it is.
    asked.clear();
    first(nouns, "walked");
    EXPECT_EQ(asked, std::vector<std::string>{"walked"});
}

TEST(casePolicy, byteModeKnowsOnlyAsciiCapitals) {
    std::vector<std::string> asked;
    const lemmaSource names = withCasePolicy(endingCutter{&asked}, {casePolicy::automatic, false, textMode::bytes});
    EXPECT_EQ(first(names, "Walked"), "walk");
    // 0xC4 (Ä in Latin-1) has no known case: the word has no capitals.
    EXPECT_EQ(first(names, "\xc4pfels"), "\xc4pfel");
    EXPECT_EQ(first(names, "\xc4PFELS"), "\xc4pfel");
}

TEST(casePolicy, shapesOfWords) {
    const struct {
        const char* word;
        wordCase shape;
    } cases[] = {
        {"haus", wordCase::noCapitals},         {"42", wordCase::noCapitals},
        {"", wordCase::noCapitals},             {"Haus", wordCase::capitalised},
        {"\u00c9t\u00e9", wordCase::capitalised}, {"\u01c5ungla", wordCase::capitalised},  // title-case Dž
        {"A", wordCase::capitalised},           {"HAUS", wordCase::capitals},
        {"\u00c9T\u00c9", wordCase::capitals},   {"B2B", wordCase::capitals},
        {"hAUS", wordCase::mixed},              {"McD", wordCase::mixed},
        {"\u6771\u4eac", wordCase::noCapitals},
    };
    for (const auto& c : cases) EXPECT_EQ(caseOfWord(c.word, textMode::utf8), c.shape) << c.word;
    EXPECT_EQ(titleCase("\u00c4RGER", textMode::utf8), "\u00c4rger");
    EXPECT_TRUE(hasLetterOrDigit("\u00ab1", textMode::utf8));
    EXPECT_TRUE(hasLetterOrDigit("\u6771", textMode::utf8));
    EXPECT_FALSE(hasLetterOrDigit("\u00ab\u2014.", textMode::utf8));
    EXPECT_EQ(titleCase("", textMode::utf8), "");
}

TEST(capitalEvidence, countsTheRulesThatChangeWordsWithACapital) {
    // Rules as a German tree has them: capitalised nouns inflect.
    capitalEvidence nouns(textMode::utf8);
    nouns.addRule("^Lippen$", "^Lippe$");
    nouns.addRule("^H:\u00e4user$", "^H:aus$");
    nouns.addRule("^ver:en$", "^ver:en$");  // changes nothing: not counted
    nouns.addRule("^:en$", "^:$");          // no literal start: not counted
    nouns.addRule("^ge:t$", "^:en$");
    nouns.addRule("^\u00c4:pfel$", "^\u00c4:pfel$");
    EXPECT_EQ(nouns.changingRules(), 3u);
    EXPECT_EQ(nouns.changingCapitalRules(), 2u);
    EXPECT_TRUE(nouns.capitalsAreLexical());

    // As an English tree has them: the rules with a capital shield names.
    capitalEvidence names(textMode::utf8);
    for (int k = 0; k < 20; ++k) names.addRule("^w:ed$", "^w:$");
    names.addRule("^Giles$", "^Giles$");
    names.addRule("^Hill's$", "^Hill$");
    EXPECT_EQ(names.changingRules(), 21u);
    EXPECT_EQ(names.changingCapitalRules(), 1u);
    EXPECT_FALSE(names.capitalsAreLexical());

    EXPECT_FALSE(capitalEvidence(textMode::utf8).capitalsAreLexical());
}

TEST(casePolicy, policyNames) {
    casePolicy policy = casePolicy::keep;
    EXPECT_TRUE(parseCasePolicy("auto", policy));
    EXPECT_EQ(policy, casePolicy::automatic);
    EXPECT_TRUE(parseCasePolicy("lower", policy));
    EXPECT_EQ(policy, casePolicy::lower);
    EXPECT_TRUE(parseCasePolicy("keep", policy));
    EXPECT_EQ(policy, casePolicy::keep);
    EXPECT_FALSE(parseCasePolicy("automatic", policy));
}

}  // namespace
}  // namespace brantle

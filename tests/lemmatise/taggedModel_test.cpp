// Tagged models: the file format and what the lemmatiser gives from it, in
// the order the model's parts answer (form with tag, form with other tags,
// word list, tree) and under the case readings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brantle/training.h"
#include "lemmatise/modelLemmatiser.h"
#include "lemmatise/taggedModel.h"

namespace brantle {
namespace {

std::string treeOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
    trainingOptions options;
    options.cutoff = 0;
    options.threads = 1;
    return train(pairs, options).ruleFiles[0];
}

// A small model: "-ed" verbs in the general tree, "-s" plurals in the NOUN
// tree, counts that make "saw" a VERB of "see" and a NOUN of its own, and
// case readings as an English treebank shows them.
modelParts smallModel() {
    modelParts parts;
    parts.general = treeOf({{"walked", "walk"}, {"talked", "talk"}, {"jumped", "jump"}});
    parts.trees.push_back({"NOUN", treeOf({{"dogs", "dog"}, {"cats", "cat"}, {"hats", "hat"}})});
    parts.lexicon = {{"saw", "VERB", "see", 9},  {"saw", "NOUN", "saw", 2},   {"saw", "VERB", "saw", 1},
                     {"the", "DET", "the", 40},  {"the", "DET", "then", 0},   {"left", "VERB", "leave", 3},
                     {"left", "ADJ", "left", 4}, {"dogs", "NOUN", "dog", 1}, {"I", "PRON", "I", 5}};
    parts.wordList = {{"geese", "goose"}, {"rats", "rat"}, {"rats", "rats"}};
    parts.cases = {{"_", "start", "lower"},   {"DET", "start", "lower"},          {"ADJ", "capitals", "lower"},
                   {"PRON", "start", "lower"}, {"PROPN", "start", "keep"},        {"_", "capitals", "lower"},
                   {"_", "capitals-unknown", "keep"}};
    parts.otherTags = {"ADV"};
    return parts;
}

taggedModel loaded(const modelParts& parts) {
    taggedModel model;
    std::string error;
    EXPECT_TRUE(model.parse(writeTaggedModel(parts), error)) << error;
    return model;
}

std::vector<std::string> lemmas(modelLemmatiser& l, std::string_view word, std::string_view upos,
                                bool start = false, casePolicy policy = casePolicy::automatic) {
    const size_t n = l.lemmatise(word, upos, start, policy);
    std::vector<std::string> out;
    for (size_t k = 0; k < n; ++k) out.emplace_back(l.lemma(k));
    return out;
}

using list = std::vector<std::string>;

TEST(TaggedModel, WrittenFileReadsBackAndIsToldApartFromRuleFiles) {
    const modelParts parts = smallModel();
    const std::string bytes = writeTaggedModel(parts);
    EXPECT_TRUE(isTaggedModel(bytes));
    EXPECT_FALSE(isTaggedModel(parts.general));
    EXPECT_EQ(bytes.rfind("brantle-model 1\ngeneral ", 0), 0u);
    const taggedModel model = loaded(parts);
    EXPECT_EQ(model.treeCount(), 2u);
    EXPECT_NE(model.treeOf("NOUN"), nullptr);
    EXPECT_EQ(model.treeOf("VERB"), nullptr);
    EXPECT_EQ(model.bytes(), bytes);
    // The same parts give the same bytes, whatever order the counts came in.
    modelParts shuffled = parts;
    std::swap(shuffled.lexicon.front(), shuffled.lexicon.back());
    EXPECT_EQ(writeTaggedModel(shuffled), bytes);
}

list listOf(taggedModel::lemmaList lemmas) { return list(lemmas.begin(), lemmas.end()); }

TEST(TaggedModel, SeenFormsGiveTheirLemmasMostFrequentFirstWithoutRareOnes) {
    const taggedModel model = loaded(smallModel());
    EXPECT_EQ(listOf(model.seen("saw", "VERB")), (list{"see", "saw"}));
    EXPECT_EQ(listOf(model.seen("saw", "NOUN")), (list{"saw"}));
    EXPECT_EQ(listOf(model.seen("saw", "")), (list{"see", "saw"}));   // 9 against 3 over both tags
    EXPECT_EQ(listOf(model.seen("left", "")), (list{"left", "leave"}));
    EXPECT_EQ(listOf(model.seen("the", "DET")), (list{"the"}));      // "then" seen far more rarely
    EXPECT_TRUE(model.seen("saw", "ADJ").empty());
    EXPECT_TRUE(model.seen("sawn", "").empty());
    EXPECT_TRUE(model.seen("", "").empty());
    EXPECT_EQ(listOf(model.listed("rats")), (list{"rat", "rats"}));  // in the order given
    EXPECT_TRUE(model.listed("rat").empty());
}

TEST(TaggedModel, MalformedFilesAreRefusedWithTheReason) {
    const std::string good = writeTaggedModel(smallModel());
    const size_t end = good.find("end\n") + 4;
    const struct {
        std::string bytes;
        std::string says;
    } cases[] = {
        {"brantle-model 1\ngeneral 4\n", "without its \"end\" line"},
        {"brantle-model 1\ngeneral x\nend\n", "malformed model header line 'general x'"},
        {"brantle-model 1\nsomething 0\nend\n", "unknown model section 'something'"},
        {"brantle-model 1\ngeneral 400\nend\n", "runs past the end"},
        {good + "x", "1 bytes after its last section"},
        {"brantle-model 1\nlexicon 6\nend\na\tb\tc\n", "'lexicon', line 1: malformed"},
        {"brantle-model 1\ncases 11\nend\n_\tstart\tup\n", "'cases', line 1: malformed"},
        {"brantle-model 1\nlexicon 0\nend\n", "without a general tree"},
        {"brantle-model 1\nlexicon 16\nend\nb\tX\tb\t1\na\tX\ta\t1\n", "'lexicon', line 2: not sorted by form"},
        {"brantle-model 1\nwordlist 8\nend\nb\tb\na\ta\n", "'wordlist', line 2: not sorted by form"},
        {good.substr(0, end) + "xxxx" + good.substr(end + 4), "general tree: not a valid compact rule file"},
    };
    for (const auto& c : cases) {
        taggedModel model;
        std::string error;
        EXPECT_FALSE(model.parse(c.bytes, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(ModelLemmatiser, AnswersFromTheFirstPartThatKnowsTheWord) {
    const taggedModel model = loaded(smallModel());
    modelLemmatiser l(model, lemmaOptions{});
    const struct {
        const char* word;
        const char* upos;
        list expected;
        bool seen;
    } cases[] = {
        {"saw", "NOUN", {"saw"}, true},           // the form with its tag
        {"saw", "VERB", {"see", "saw"}, true},
        {"saw", "", {"see", "saw"}, true},        // no tag: the form with any tag
        {"saw", "_", {"see", "saw"}, true},
        {"saw", "ADV", {"see", "saw"}, false},    // a tag that takes the other tags' lemmas
        {"saw", "ADJ", {"saw"}, false},           // one that does not: the general tree
        {"geese", "NOUN", {"goose"}, false},      // the word list
        {"rats", "NOUN", {"rat", "rats"}, false}, // its lemmas, the tree's first
        {"hats", "NOUN", {"hat"}, false},         // not in the lexicon: the NOUN tree
        {"bats", "NOUN", {"bat"}, false},
        {"bats", "VERB", {"bats"}, false},        // no VERB tree: the general one
        {"stalked", "", {"stalk"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lemmas(l, c.word, c.upos), c.expected) << c.word << " " << c.upos;
        EXPECT_EQ(l.lastSeen(), c.seen && std::string(c.upos) != "ADV") << c.word << " " << c.upos;
    }
    lemmaOptions first;
    first.first = true;
    modelLemmatiser one(model, first);
    EXPECT_EQ(lemmas(one, "saw", ""), list{"see"});
    EXPECT_EQ(lemmas(one, "rats", "NOUN"), list{"rat"});
}

TEST(ModelLemmatiser, ReadsCapitalsAsTheTrainingTextShowedThem) {
    const taggedModel model = loaded(smallModel());
    modelLemmatiser l(model, lemmaOptions{});
    EXPECT_EQ(lemmas(l, "The", "DET", true), list{"the"});      // a sentence start in small letters
    EXPECT_EQ(lemmas(l, "The", "DET", false), list{"the"});     // the tag knows it in small letters
    EXPECT_EQ(lemmas(l, "I", "PRON", true), list{"I"});         // known as it is: stays
    EXPECT_EQ(lemmas(l, "The", "", true), list{"the"});
    EXPECT_EQ(lemmas(l, "LEFT", "ADJ"), list{"left"});          // capitals, the ADJ reading
    EXPECT_EQ(lemmas(l, "SAW", ""), (list{"see", "saw"}));      // known in small letters
    EXPECT_EQ(lemmas(l, "GPSA", ""), list{"GPSA"});             // unknown: kept as it is
    EXPECT_EQ(lemmas(l, "The", "DET", true, casePolicy::keep), list{"The"});
    EXPECT_EQ(lemmas(l, "SAW", "NOUN", false, casePolicy::lower), list{"saw"});
}

}  // namespace
}  // namespace brantle

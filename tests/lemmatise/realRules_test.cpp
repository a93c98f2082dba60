#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/support.h"
#include "lemmatise/treeWalker.h"

namespace brantle {
namespace {

using testing::readFile;
using testing::writeFile;

class lemmatiseRealRules : public testing::inTempDir {
protected:
    // Trains rules0 on every trainEvery-th pair of a real list and returns
    // the full form of every formEvery-th line.
    std::vector<std::string> trainOnPart(const std::string& path, size_t trainEvery, size_t formEvery) {
        const std::string list = readFile(path);
        std::string part;
        std::vector<std::string> forms;
        size_t line = 0;
        for (size_t at = 0, lf; (lf = list.find('\n', at)) != std::string::npos; at = lf + 1, ++line) {
            if (line % trainEvery == 0) part.append(list, at, lf + 1 - at);
            if (line % formEvery == 0) forms.push_back(list.substr(at, list.find('\t', at) - at));
        }
        writeFile("part.txt", part);
        EXPECT_EQ(run({BRANTLE_BINARY, "-i", "part.txt", "-f", "sugar", "-c", "2", "-o", "rules", "-e", "xx"}), 0)
            << err();
        return forms;
    }
};

// On rules trained from real lists (German: prefixes, umlauts; Russian: two
// bytes a letter, rules with inner segments), the indexed walk gives every
// full form of the whole list, and spoilt copies of some, exactly the
// lemmas of the plain walk. Training sees every 25th pair, so most forms
// are new to the rules.
TEST_F(lemmatiseRealRules, IndexedWalkAgreesWithPlainWalk) {
    const std::string data = BRANTLE_SHARED_DATA;
    for (const char* name : {"de-hunspell.txt", "ru-hunspell.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = data + "/" + name;
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
        const std::vector<std::string> forms = trainOnPart(path, 25, 3);
        ruleFile file;
        std::string error;
        ASSERT_TRUE(file.load("rules0", error)) << error;
        const indexedRules index(std::move(file));
        ASSERT_GT(index.rules().size(), 1000u);
        treeWalker walker(index);
        size_t changed = 0;
        for (size_t k = 0; k < forms.size(); ++k) {
            std::string word = forms[k];
            switch (k % 16) {
                case 1: word += "\xD0"; break;                  // cut short: not UTF-8
                case 2: word.insert(word.size() / 2, ":"); break;
                case 3: word += "$"; break;
                case 4: word.insert(0, "\xC0\xAF"); break;      // not UTF-8 either
                case 5: word.insert(word.size() / 2, 1, '\0'); break;
                case 6: word = "\xE0\x80\xAF" + word; break;    // an over-long '/'
                case 7: word = word + word + word + word; break;
                default: break;
            }
            const std::vector<std::string> expected = testing::plainLemmas(index, word);
            ASSERT_EQ(testing::lemmasOf(walker, word), expected) << ::testing::PrintToString(word);
            changed += expected.size() != 1 || expected[0] != word;
        }
        // The rules did change most words.
        EXPECT_GT(changed, forms.size() / 2);
    }
}

// A large rule file made ready on threads is the one made on one thread:
// every rule's test and list places, and the lemmas of every form. The
// rules are trained on every 10th pair of the German list, some thousands
// of them, which is enough for the work to be split.
// ctest label: threads
TEST_F(lemmatiseRealRules, IndexMadeOnThreadsIsTheSingleThreadedOne) {
    const std::string path = std::string(BRANTLE_SHARED_DATA) + "/de-hunspell.txt";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    const std::vector<std::string> forms = trainOnPart(path, 10, 5);
    ruleFile one, many;
    std::string error;
    ASSERT_TRUE(one.load("rules0", error)) << error;
    ASSERT_TRUE(many.load("rules0", error)) << error;
    const indexedRules alone(std::move(one));
    const indexedRules threaded(std::move(many), 7);
    ASSERT_GT(alone.rules().size(), 10000u);
    for (size_t i = 0; i < alone.rules().size(); ++i)
        ASSERT_EQ(std::memcmp(&alone.test(i), &threaded.test(i), sizeof(indexedRules::ruleTest)), 0) << "rule " << i;
    treeWalker a(alone), b(threaded);
    for (const std::string& form : forms) ASSERT_EQ(testing::lemmasOf(b, form), testing::lemmasOf(a, form)) << form;
}

}  // namespace
}  // namespace brantle

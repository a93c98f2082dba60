// The library's lemmatiser against the programs: the same lemmas, counts,
// messages and melded bytes.
#include "brantle/lemmatiser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lemmatise/support.h"

namespace brantle {
namespace {

using testing::compactFile;
using testing::readFile;
using testing::writeFile;
using strings = std::vector<std::string>;

const std::string lemmatiseProgram = BRANTLE_LEMMATISE;
const std::string rulemeldProgram = BRANTLE_RULEMELD;

// Gives each test two small rule files, one tree each, that disagree on words in "ies", so that
// melding them has a visible effect.
class lemmatiseApi : public testing::inTempDir {
protected:
    void SetUp() override {
        inTempDir::SetUp();
        // The deeper rule wins over its parent: "cats" loses its s, while "class" matches the
        // nested ss rule and stays whole. In the other file "flies" becomes "fly".
        writeFile("s.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:s$", "^:$"}, {2, "^:ss$", "^:ss$"}}));
        writeFile("ies.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:ies$", "^:y$"}}));
    }
    // The message and exit status that loading throws, or "" when it loads.
    static std::pair<std::string, int> failureOf(const std::function<void()>& load) {
        // Only the library's own error is turned into a pair; another exception passes through and
        // fails the test.
        try {
            load();
        } catch (const error& e) {
            return {e.what(), e.exitStatus()};
        }
        return {"", 0};
    }
};

// Each step is done twice, by a library call and by the program, and the results must agree to the
// byte. The melded set has the 3 rules of s.lem and the 2 of ies.lem, hence 5 rules in 2 trees.
TEST_F(lemmatiseApi, MeldAndLemmatiseAsTheProgramsDo) {
    const ruleSet s = ruleSet::load("s.lem");
    const ruleSet ies = ruleSet::fromBytes(readFile("ies.lem"));
    const std::string melded = meld(s, ies);
    ASSERT_EQ(run({rulemeldProgram, "s.lem", "ies.lem", "both.lem"}), 0) << err();
    EXPECT_EQ(melded, readFile("both.lem"));

    const ruleSet both = ruleSet::fromBytes(melded);
    EXPECT_EQ(both.bytes(), melded);
    EXPECT_EQ(both.treeCount(), 2u);
    EXPECT_EQ(both.ruleCount(), 5u);
    EXPECT_EQ(both.mode(), textMode::utf8);
    ASSERT_EQ(run({lemmatiseProgram, "-e", "both.lem", "-"}, "cats\tcat\n"), 0) << err();
    EXPECT_EQ(out().substr(0, out().find('\n')), "rules: 5 in 2 trees");

    // Besides ordinary words there is an empty line and a byte that is not valid UTF-8. The text
    // ends in a line feed, so the loop below visits every line.
    const std::string words = "flies\ncats\ndog\nclass\n\n\xFF\n";
    ASSERT_EQ(run({lemmatiseProgram, "both.lem"}, words), 0) << err();
    std::string expected;
    lemmatiser worker(both);
    for (size_t at = 0, lf; (lf = words.find('\n', at)) != std::string::npos; at = lf + 1) {
        const std::string word = words.substr(at, lf - at);
        const strings shared = both.lemmatise(word);
        const std::vector<std::string_view>& own = worker.lemmatise(word);
        // The worker hands out views, so they are copied into strings to be compared with the
        // lemmas of the shared rule set.
        EXPECT_EQ(strings(own.begin(), own.end()), shared) << word;
        expected += word;
        for (const std::string& l : shared) expected += "\t" + l;
        // A word without lemmas still gets its tab in the program's output.
        if (shared.empty()) expected += "\t";
        expected += "\n";
    }
    EXPECT_EQ(out(), expected);
    // One lemma from each tree, in the order of melding: s.lem strips the s, ies.lem puts y for
    // ies.
    EXPECT_EQ(both.lemmatise("flies"), (strings{"flie", "fly"}));
}

TEST_F(lemmatiseApi, LoadFailuresCarryTheProgramsMessage) {
    // The length is given because the bytes include NULs. The record has the right size but a
    // sibling offset of 5, which is not a multiple of 4.
    writeFile("bad.lem", std::string("\x05\0\0\0\t\t\t\n", 8));
    for (const char* name : {"bad.lem", "missing.lem"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run({lemmatiseProgram, name}, "cats\n"), 2);
        ASSERT_FALSE(err().empty());
        EXPECT_EQ(failureOf([&] { ruleSet::load(name); }), std::make_pair(err(), 2));
    }
    // Run again because err() now holds the message about missing.lem. The name passed to
    // fromBytes stands in for the file name in the message; without it, as in the check after this
    // one, no file is named.
    ASSERT_EQ(run({lemmatiseProgram, "bad.lem"}, "cats\n"), 2);
    EXPECT_EQ(failureOf([&] { ruleSet::fromBytes(readFile("bad.lem"), "bad.lem"); }), std::make_pair(err(), 2));
    EXPECT_EQ(failureOf([&] { ruleSet::fromBytes(""); }),
              std::make_pair(std::string("brantle-lemmatise: not a valid compact rule file: the file is empty\n"), 2));
}

TEST_F(lemmatiseApi, ModeOfRulesTrainedOnSingleBytes) {
    // \xE9 followed by s or $ is not valid UTF-8, so the rules themselves decide the mode.
    const ruleSet bytes = ruleSet::fromBytes(compactFile({{0, "^:$", "^:$"}, {1, "^:\xE9s$", "^:\xE9$"}}));
    EXPECT_EQ(bytes.mode(), textMode::bytes);
    EXPECT_EQ(bytes.lemmatise("caf\xE9s"), strings{"caf\xE9"});
}

// A lemmatiser keeps its rule set alive, also when moved.
TEST_F(lemmatiseApi, LemmatiserOutlivesItsRuleSet) {
    std::vector<lemmatiser> workers;
    {
        const ruleSet s = ruleSet::load("s.lem");
        workers.emplace_back(s);
    }
    lemmatiser moved = std::move(workers.back());
    // Destroys the moved-from lemmatiser as well, so the one in use can lean on neither it nor the
    // rule set that ended with the block.
    workers.clear();
    const std::vector<std::string_view>& lemmas = moved.lemmatise("cats");
    EXPECT_EQ(strings(lemmas.begin(), lemmas.end()), strings{"cat"});
}

}  // namespace
}  // namespace brantle

namespace brantle {
namespace {

// A rule that strips the whole word gives the word back, as the program
// does, unless backoff is off; the other trees' lemmas are kept.
TEST(lemmatiseApiBackoff, AnEmptyLemmaBecomesTheWordUnlessAskedOtherwise) {
    // "den" matches the whole-word rule and is left empty. "dens" does not match it, takes the s
    // rule and gives "den" with no need of backoff.
    const ruleSet rules = ruleSet::fromBytes(
        testing::compactFile({{0, "^:$", "^:$"}, {1, "^den$", "^$"}, {1, "^:s$", "^:$"}}));
    EXPECT_EQ(rules.lemmatise("den"), std::vector<std::string>{"den"});
    EXPECT_EQ(rules.lemmatise("den", false), std::vector<std::string>{""});
    EXPECT_EQ(rules.lemmatise("dens"), std::vector<std::string>{"den"});
    // A lemmatiser fixes the backoff choice when it is built, whereas the rule set takes it with
    // each call.
    lemmatiser with(rules);
    lemmatiser without(rules, false);
    EXPECT_EQ(std::string(with.lemmatise("den")[0]), "den");
    EXPECT_EQ(std::string(without.lemmatise("den")[0]), "");
}

}  // namespace
}  // namespace brantle

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lemmatise/ruleFile.h"
#include "lemmatise/support.h"

namespace brantle {
namespace {

using testing::compactFile;
using testing::readFile;
using testing::writeFile;

const std::string lemmatise = BRANTLE_LEMMATISE;
const std::string rulemeld = BRANTLE_RULEMELD;

class lemmatisePrograms : public testing::inTempDir {
protected:
    void SetUp() override {
        inTempDir::SetUp();
        writeFile("s.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:s$", "^:$"}, {2, "^:ss$", "^:ss$"}}));
        writeFile("ies.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:ies$", "^:y$"}}));
        writeFile("ed.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:ed$", "^:$"}}));
    }
    std::string lemmas(const std::string& rules, const std::string& words) {
        writeFile("words.txt", words);
        EXPECT_EQ(run({lemmatise, rules, "words.txt"}), 0) << err();
        return out();
    }
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(lemmatisePrograms, OneWordPerLine) {
    EXPECT_EQ(lemmas("s.lem", "cats\nclass\r\ndog\n\nlast"), "cats\tcat\nclass\tclass\ndog\tdog\n\t\nlast\tlast\n");
    ASSERT_EQ(run({lemmatise, "s.lem", "-"}, "cats\n"), 0);
    EXPECT_EQ(out(), "cats\tcat\n");
    ASSERT_EQ(run({lemmatise, "s.lem"}, "dogs\r\n"), 0);
    EXPECT_EQ(out(), "dogs\tdog\n");
}

// rulemeld's output gives for every word the lemmas of the first file, then
// those of the second, each once; the file is the first one's trees
// followed by the second one's.
TEST_F(lemmatisePrograms, MeldGivesTheUnionInOrder) {
    ASSERT_EQ(run({rulemeld, "s.lem", "ies.lem", "both.lem"}), 0) << err();
    const std::string words = "flies\ncats\ndog\nclass\n";
    EXPECT_EQ(lemmas("both.lem", words), "flies\tflie\tfly\ncats\tcat\tcats\ndog\tdog\nclass\tclass\n");
    writeFile("words.txt", words);
    ASSERT_EQ(run({lemmatise, "-s", "|", "both.lem", "words.txt"}), 0);
    EXPECT_EQ(out(), "flies\tflie|fly\ncats\tcat|cats\ndog\tdog\nclass\tclass\n");

    std::string expected = readFile("s.lem");
    expected[0] = static_cast<char>(expected.size());
    EXPECT_EQ(readFile("both.lem"), expected + readFile("ies.lem"));
}

TEST_F(lemmatisePrograms, MeldIntoTheFirstFileAddsTrees) {
    ASSERT_EQ(run({rulemeld, "s.lem", "ies.lem", "s.lem"}), 0) << err();
    ASSERT_EQ(run({rulemeld, "s.lem", "ed.lem", "s.lem"}), 0) << err();
    ruleFile rules;
    std::string error;
    ASSERT_TRUE(rules.load("s.lem", error)) << error;
    EXPECT_EQ(rules.roots().size(), 3u);
    EXPECT_EQ(lemmas("s.lem", "flies\nwalked\n"), "flies\tflie\tfly\tflies\nwalked\twalked\twalk\n");
    // No temporary file is left behind.
    EXPECT_EQ(files(), (std::vector<std::string>{"ed.lem", "ies.lem", "s.lem", "words.txt"}));
}

TEST_F(lemmatisePrograms, MeldRefusesBadInputAndLeavesTheOutputAlone) {
    writeFile("bad.lem", std::string("\0\0\0\0\t\t\t", 7));
    const std::string before = readFile("s.lem");
    EXPECT_EQ(run({rulemeld, "s.lem", "bad.lem", "s.lem"}), 2);
    EXPECT_EQ(err().rfind("rulemeld: bad.lem: not a valid compact rule file: ", 0), 0u) << err();
    EXPECT_EQ(readFile("s.lem"), before);
    EXPECT_EQ(run({rulemeld, "missing.lem", "s.lem", "out.lem"}), 2);
    EXPECT_EQ(err(), "rulemeld: missing.lem: cannot open: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists("out.lem"));
    EXPECT_EQ(run({rulemeld, "s.lem", "ies.lem", "nofolder/out.lem"}), 2);
    EXPECT_EQ(err().rfind("rulemeld: cannot create a temporary file beside nofolder/out.lem: ", 0), 0u) << err();
    EXPECT_EQ(run({rulemeld, "s.lem", "ies.lem"}), 1);
    EXPECT_NE(err().find("expected three file names"), std::string::npos);
}

TEST_F(lemmatisePrograms, LemmatiserRefusesBadRuleFiles) {
    writeFile("bad.lem", std::string("\x05\0\0\0\t\t\t\n", 8));
    writeFile("words.txt", "cats\n");
    EXPECT_EQ(run({lemmatise, "bad.lem", "words.txt"}), 2);
    EXPECT_EQ(err(), "brantle-lemmatise: bad.lem: not a valid compact rule file: record at byte 0: "
                     "sibling offset 5 is not a multiple of 4\n");
    EXPECT_EQ(out(), "");
    EXPECT_EQ(run({lemmatise, "s.lem", "missing.txt"}), 2);
    EXPECT_EQ(err(), "brantle-lemmatise: missing.txt: cannot open: No such file or directory\n");
    EXPECT_EQ(run({lemmatise}), 1);
    EXPECT_EQ(run({lemmatise, "--frobnicate", "s.lem"}), 1);
}

// A word list in the columns training reads: CR LF, lines without a tab, a
// last line without line feed, a full form with a space, a repeated pair.
const char* wordList =
    "cats\tcat\r\n"
    "a header line\n"
    "flies\tfly\n"
    "flies\tflie \n"
    "dogs\tdogs\n"
    "cats\tcat\n"
    "big cats\tbig cat\n"
    "last\tlas";

// Any-of counts a pair right when its lemma is among those given, top-1
// when it is the first given; the mistakes are the pairs wrong at top-1.
TEST_F(lemmatisePrograms, EvaluationCountsPairsAndCoveredHomographs) {
    writeFile("list.txt", wordList);
    ASSERT_EQ(run({lemmatise, "-e", "s.lem", "list.txt"}), 0) << err();
    EXPECT_EQ(out(),
              "rules: 3 in 1 tree\n"
              "pairs: 4 (3 full forms)\n"
              "right: 2 (50.00%)\n"
              "top-1 right: 2 (50.00%)\n"
              "forms with several lemmas: 1, with all lemmas given: 0 (0.00%)\n"
              "skipped (full form holds a space): 1\n"
              "empty lemmas replaced by the full form: 0\n");
    ASSERT_EQ(run({lemmatise, "--evaluate", "--mistakes", "--brief", "s.lem", "list.txt"}), 0);
    EXPECT_EQ(out(), "flies\tfly\tflie\ndogs\tdogs\tdog\n4\t2\t50.00\t1\t0\t3\t2\t50.00\t0\n");

    // All pairs are among the lemmas of both trees, not all first.
    ASSERT_EQ(run({rulemeld, "s.lem", "ies.lem", "both.lem"}), 0);
    ASSERT_EQ(run({lemmatise, "-e", "-b", "-m", "both.lem", "list.txt"}), 0);
    EXPECT_EQ(out(), "flies\tfly\tflie\tfly\ndogs\tdogs\tdog\tdogs\n4\t4\t100.00\t1\t1\t5\t2\t50.00\t0\n");

    // Columns swapped: the full form is the second column.
    writeFile("swapped.txt", "cat\tcats\nfly\tflies\n");
    ASSERT_EQ(run({lemmatise, "-e", "-b", "-n", "21", "s.lem", "swapped.txt"}), 0);
    EXPECT_EQ(out(), "2\t1\t50.00\t0\t0\t3\t1\t50.00\t0\n");
}

// A word that is not UTF-8 is read byte by byte on its own, so the words
// after it get what they get without it. Evaluation reads the whole list
// byte by byte when some full form is not UTF-8, as training does. The
// rule's first segment is compared by characters, so in UTF-8 it takes an
// over-long spelling of its "é", and in bytes it does not.
TEST_F(lemmatisePrograms, TextModeOfWordsAndOfEvaluatedLists) {
    writeFile("acute.lem", compactFile({{0, "^:$", "^:$"}, {1, "^\xC3\xA9:$", "^e:$"}}));
    const std::string overLong = "\xE0\x83\xA9t\xC3\xA9";
    const std::string answer = overLong + "\tet\xC3\xA9\n";
    ASSERT_EQ(run({lemmatise, "acute.lem"}, overLong + "\n\xC3\xA9t\xFF\n" + overLong + "\n"), 0) << err();
    EXPECT_EQ(out(), answer + "\xC3\xA9t\xFF\tet\xFF\n" + answer);

    writeFile("list.txt", overLong + "\tet\xC3\xA9\n");
    ASSERT_EQ(run({lemmatise, "-e", "-b", "acute.lem", "list.txt"}), 0) << err();
    EXPECT_EQ(out(), "1\t1\t100.00\t0\t0\t2\t1\t100.00\t0\n");
    writeFile("list.txt", overLong + "\tet\xC3\xA9\n\xFF\t\xFF\n");
    ASSERT_EQ(run({lemmatise, "-e", "-b", "acute.lem", "list.txt"}), 0) << err();
    EXPECT_EQ(out(), "2\t1\t50.00\t0\t0\t2\t1\t50.00\t0\n");
}

// --select splits by full form: the two sides together are the data lines,
// and all lines of a form go to the same side.
TEST_F(lemmatisePrograms, SelectSplitsByFullForm) {
    std::string list;
    for (int i = 0; i < 300; ++i) {
        list += "w" + std::to_string(i) + "\tl" + std::to_string(i) + "\n";
        if (i % 7 == 0) list += "w" + std::to_string(i) + "\tm" + std::to_string(i) + "\n";
    }
    writeFile("list.txt", "no tab here\n" + list);
    ASSERT_EQ(run({lemmatise, "--select=0:30", "list.txt"}), 0);
    const std::string low = out();
    ASSERT_EQ(run({lemmatise, "--select=30:100", "list.txt"}), 0);
    const std::string high = out();
    auto forms = [](const std::string& text) {
        std::map<std::string, int> f;
        for (size_t at = 0; at < text.size();) {
            const size_t lf = text.find('\n', at);
            ++f[text.substr(at, text.find('\t', at) - at)];
            at = lf + 1;
        }
        return f;
    };
    const auto a = forms(low);
    const auto b = forms(high);
    EXPECT_GT(a.size(), 50u);
    EXPECT_GT(b.size(), 150u);
    for (const auto& [form, n] : a) EXPECT_EQ(b.count(form), 0u) << form;
    EXPECT_EQ(low.size() + high.size(), list.size());
    // Another salt gives another split.
    ASSERT_EQ(run({lemmatise, "--select=0:30", "--salt=x", "list.txt"}), 0);
    EXPECT_NE(out(), low);
}

}  // namespace
}  // namespace brantle

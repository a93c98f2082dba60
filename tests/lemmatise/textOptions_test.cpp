#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lemmatise/support.h"

namespace brantle {
namespace {

using testing::compactFile;
using testing::readFile;
using testing::writeFile;

const std::string lemmatise = BRANTLE_LEMMATISE;
const std::string rulemeld = BRANTLE_RULEMELD;

// A small English list trained by the real trainer: suffix rules for -s,
// -ed, -ied, -ies, and the homograph "ran" (run, ran) in a second tree.
const char* trainingList =
    "cats\tcat\ndogs\tdog\nbirds\tbird\nwalked\twalk\ntalked\ttalk\njumped\tjump\ncried\tcry\n"
    "tried\ttry\nflies\tfly\nthe\tthe\nand\tand\nbus\tbus\nran\trun\nran\tran\n";

class lemmatiseTextOptions : public testing::inTempDir {
protected:
    void SetUp() override {
        inTempDir::SetUp();
        writeFile("list.txt", trainingList);
        ASSERT_EQ(run({BRANTLE_BINARY, "-i", "list.txt", "-f", "sugar", "-c", "0", "-o", "rules", "-e", "en"}), 0)
            << err();
    }
    // Runs brantle-lemmatise with the arguments and input; expects success.
    std::string output(std::vector<std::string> arguments, const std::string& input = {}) {
        arguments.insert(arguments.begin(), lemmatise);
        EXPECT_EQ(run(arguments, input), 0) << err();
        return out();
    }
};

// One token per line with its lemmas, punctuation as itself, an empty line
// between sentences; the case policy is auto: sentence starts are read in
// small letters (English rules do not treat capitals as part of the words).
TEST_F(lemmatiseTextOptions, RunningTextInTheThreeFormats) {
    const std::string text = "The dogs cried. Dogs walked!\n\nBirds ran";
    EXPECT_EQ(output({"--text", "rules"}, text),
              "The\tthe\ndogs\tdog\ncried\tcry\n.\t.\n\nDogs\tdog\nwalked\twalk\n!\t!\n\nBirds\tbird\nran\tran\trun\n");
    EXPECT_EQ(output({"--text", "--format=vertical", "rules"}, text),
              "<s>\nThe\tthe\ndogs\tdog\ncried\tcry\n.\t.\n</s>\n<s>\nDogs\tdog\nwalked\twalk\n!\t!\n</s>\n"
              "<s>\nBirds\tbird\nran\tran|run\n</s>\n");
    EXPECT_EQ(output({"--text", "--format", "inline", "--first", "rules"}, text),
              "The/the dogs/dog cried/cry. Dogs/dog walked/walk!\n\nBirds/bird ran/ran");
    // Keep reads capitals as they are; the suffix rules still apply.
    EXPECT_EQ(output({"--text", "--case=keep", "rules"}, "Dogs cried."), "Dogs\tDog\ncried\tcry\n.\t.\n");
    // Files are read one after the other, each its own text; an empty one
    // adds no empty line.
    writeFile("a.txt", "cats");
    writeFile("b.txt", "flies.");
    writeFile("empty.txt", "");
    EXPECT_EQ(output({"--text", "rules", "a.txt", "empty.txt", "b.txt", "empty.txt"}),
              "cats\tcat\n\nflies\tfly\n.\t.\n");
}

// Word-per-line mode keeps the word as it is unless asked otherwise.
TEST_F(lemmatiseTextOptions, CasePolicyOfWordsPerLine) {
    const std::string words = "Dogs\nDOGS\nBUS\n";
    EXPECT_EQ(output({"rules"}, words), "Dogs\tDog\nDOGS\tDOGS\nBUS\tBUS\n");
    EXPECT_EQ(output({"--case=lower", "rules"}, words), "Dogs\tdog\nDOGS\tdog\nBUS\tbus\n");
    // A word in capitals that the rules leave alone in small letters is
    // taken as an abbreviation.
    EXPECT_EQ(output({"--case", "auto", "rules"}, words), "Dogs\tdog\nDOGS\tdog\nBUS\tBUS\n");
}

// Byte for byte: comments, ranges, empty nodes, CR LF and the last line
// without a line feed stay; LEMMA is filled where it is "_", and replaced
// everywhere with --overwrite; a malformed line is reported and passed
// through, and the exit status stays 0.
TEST_F(lemmatiseTextOptions, ConlluFillsLemmasAndPassesTheRestThrough) {
    // The LEMMA of the word lines The, dogs, cried, ., Birds, ', walked.
    auto conllu = [](const std::vector<std::string>& l) {
        return "# sent_id = 1\n"
               "# text = The dogs cried.\n"
               "1\tThe\t" + l[0] + "\tDET\t_\t_\t2\tdet\t_\t_\n"
               "2\tdogs\t" + l[1] + "\tNOUN\t_\t_\t3\tnsubj\t_\t_\n"
               "3\tcried\t" + l[2] + "\tVERB\t_\t_\t0\troot\t_\tSpaceAfter=No\n"
               "4\t.\t" + l[3] + "\tPUNCT\t_\t_\t3\tpunct\t_\t_\n"
               "\n"
               "1-2\tBirds'\t_\t_\t_\t_\t_\t_\t_\t_\n"
               "1\tBirds\t" + l[4] + "\tNOUN\t_\t_\t0\troot\t_\t_\r\n"
               "2\t'\t" + l[5] + "\tPART\t_\t_\t1\tcase\t_\t_\n"
               "2.1\tran\t_\tVERB\t_\t_\t_\t_\t0:root\t_\n"
               "a line without tabs\n"
               "3\twalked\t" + l[6] + "\tVERB\t_\t_\t1\tdep\t_\t_";
    };
    const std::string input = conllu({"_", "_", "CRY", "_", "_", "_", "WALK"});
    writeFile("in.conllu", input);

    EXPECT_EQ(output({"--conllu", "rules", "in.conllu"}), conllu({"the", "dog", "CRY", ".", "bird", "'", "WALK"}));
    EXPECT_EQ(err(), "brantle-lemmatise: in.conllu:12: expected 10 tab-separated columns, found 1 (passed through)\n");
    EXPECT_EQ(output({"--conllu", "--overwrite", "rules", "in.conllu"}),
              conllu({"the", "dog", "cry", ".", "bird", "'", "walk"}));
    EXPECT_EQ(output({"--conllu", "--case=keep", "rules"}, input),
              conllu({"The", "dog", "CRY", ".", "Bird", "'", "WALK"}));
    EXPECT_EQ(err(), "brantle-lemmatise: standard input:12: expected 10 tab-separated columns, found 1 "
                     "(passed through)\n");
}

// A line too long to be held is no malformed line passed through: the
// lines before it are written, and the run stops there with a message
// naming the file and the line (an endless one included).
TEST_F(lemmatiseTextOptions, ConlluStopsAtALineTooLongToHold) {
    const std::string word = "1\tdogs\t_\tNOUN\t_\t_\t0\troot\t_\t_\n";
    writeFile("long.conllu", word + std::string(2 << 20, 'x') + "\n" + word);
    EXPECT_EQ(run({lemmatise, "--conllu", "rules", "long.conllu"}), 2);
    EXPECT_EQ(out(), "1\tdogs\tdog\tNOUN\t_\t_\t0\troot\t_\t_\n");
    EXPECT_EQ(err(), "brantle-lemmatise: long.conllu:2: line longer than 1048576 bytes\n");
    EXPECT_EQ(run({lemmatise, "--conllu", "rules", "/dev/zero"}), 2);
    EXPECT_EQ(err(), "brantle-lemmatise: /dev/zero:1: line longer than 1048576 bytes\n");
}

// Words per line stop at such a line too, on one thread or several, answered
// line by line and under a case policy: the line is counted across the
// blocks read before it, and a line of just the limit is a word.
TEST_F(lemmatiseTextOptions, WordLinesStopAtALineTooLongToHold) {
    std::string lines, answers;
    for (int k = 0; k < 20000; ++k) {  // 100,000 bytes: blocks of their own
        lines += "dogs\n";
        answers += "dogs\tdog\n";
    }
    const std::string longLine = std::string((1 << 20) + 1, 'x') + "\n";
    writeFile("long.txt", lines + longLine + "cats\n");
    const std::string message = ":20001: line longer than 1048576 bytes\n";
    const std::vector<std::vector<std::string>> modes = {{}, {"-j", "3"}, {"-u"}, {"--case=lower"}};
    for (const std::vector<std::string>& mode : modes) {
        std::vector<std::string> arguments = {lemmatise};
        arguments.insert(arguments.end(), mode.begin(), mode.end());
        arguments.push_back("rules");
        EXPECT_EQ(run(arguments, lines + longLine + "cats\n"), 2) << mode.size();
        EXPECT_EQ(out(), answers);
        EXPECT_EQ(err(), "brantle-lemmatise: standard input" + message);
        arguments.push_back("long.txt");
        EXPECT_EQ(run(arguments), 2);
        EXPECT_EQ(out(), answers);
        EXPECT_EQ(err(), "brantle-lemmatise: long.txt" + message);
    }
    EXPECT_EQ(run({lemmatise, "rules", "/dev/zero"}), 2);
    EXPECT_EQ(err(), "brantle-lemmatise: /dev/zero:1: line longer than 1048576 bytes\n");
    const std::string limit(1 << 20, 'x');
    const std::string answered = output({"rules"}, "cats\n" + limit + "\ncats");
    EXPECT_EQ(answered.substr(0, 9 + limit.size() + 1), "cats\tcat\n" + limit + "\t");
    EXPECT_EQ(answered.substr(answered.size() - 9), "cats\tcat\n");
}

// The trained file gives "ran" two lemmas, the wrong one first: right for
// any-of, wrong at top-1; --first and --prefer-specific give one lemma.
TEST_F(lemmatiseTextOptions, TopOneAgainstAnyOfAndOneLemmaOptions) {
    writeFile("test.txt", "ran\trun\ndogs\tdog\njumps\tjump\ntries\ttry\n");
    EXPECT_EQ(output({"-e", "rules", "test.txt"}),
              "rules: 18 in 2 trees\n"
              "pairs: 4 (4 full forms)\n"
              "right: 4 (100.00%)\n"
              "top-1 right: 3 (75.00%)\n"
              "forms with several lemmas: 0\n"
              "empty lemmas replaced by the full form: 0\n");
    EXPECT_EQ(output({"-e", "-b", "-m", "rules", "test.txt"}), "ran\trun\tran\trun\n4\t4\t100.00\t0\t0\t18\t3\t75.00\t0\n");
    EXPECT_EQ(output({"-e", "-b", "--first", "rules", "test.txt"}), "4\t3\t75.00\t0\t0\t18\t3\t75.00\t0\n");
    EXPECT_EQ(output({"--first", "rules"}, "ran\ndogs\n"), "ran\tran\ndogs\tdog\n");
}

// An exception list melded before a general model: by default both trees
// answer, the exceptions first; --prefer-specific answers with the first tree
// that has a rule of its own for the word, else with the last one.
TEST_F(lemmatiseTextOptions, PreferSpecificTakesTheExceptionsThenTheModel) {
    writeFile("irregular.lem", compactFile({{0, "^:$", "^:$"}, {1, "^went$", "^go$"}, {1, "^geese$", "^goose$"}}));
    writeFile("general.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:ed$", "^:$"}, {1, "^:s$", "^:$"}}));
    ASSERT_EQ(run({rulemeld, "irregular.lem", "general.lem", "both.lem"}), 0) << err();
    const std::string words = "went\nwalked\ngeese\ndog\n";
    EXPECT_EQ(output({"both.lem"}, words), "went\tgo\twent\nwalked\twalked\twalk\ngeese\tgoose\tgeese\ndog\tdog\n");
    EXPECT_EQ(output({"--first", "both.lem"}, words), "went\tgo\nwalked\twalked\ngeese\tgoose\ndog\tdog\n");
    EXPECT_EQ(output({"--prefer-specific", "both.lem"}, words), "went\tgo\nwalked\twalk\ngeese\tgoose\ndog\tdog\n");

    writeFile("test.txt", "went\tgo\nwalked\twalk\ncats\tcat\ndog\tdog\n");
    EXPECT_EQ(output({"-e", "-b", "both.lem", "test.txt"}), "4\t4\t100.00\t0\t0\t6\t2\t50.00\t0\n");
    EXPECT_EQ(output({"-e", "-b", "--prefer-specific", "both.lem", "test.txt"}),
              "4\t4\t100.00\t0\t0\t6\t4\t100.00\t0\n");
}

// A rule that strips the whole word gives an empty lemma: the word takes its
// place (once, when another tree gives the word too), unless --no-backoff.
// The evaluation counts the words with an empty lemma either way.
TEST_F(lemmatiseTextOptions, EmptyLemmasBackOffToTheWord) {
    writeFile("en.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:en$", "^:$"}}));
    writeFile("ed.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:ed$", "^:$"}}));
    ASSERT_EQ(run({rulemeld, "en.lem", "ed.lem", "both.lem"}), 0) << err();
    EXPECT_EQ(output({"en.lem"}, "en\nden\n"), "en\ten\nden\td\n");
    EXPECT_EQ(output({"--no-backoff", "en.lem"}, "en\nden\n"), "en\t\nden\td\n");
    EXPECT_EQ(output({"both.lem"}, "en\n"), "en\ten\n");
    EXPECT_EQ(output({"--no-backoff", "both.lem"}, "en\n"), "en\t\ten\n");
    EXPECT_EQ(output({"--prefer-specific", "en.lem"}, "en\n"), "en\ten\n");
    EXPECT_EQ(output({"--text", "--no-backoff", "--format=inline", "en.lem"}, "den en"), "den/d en/");

    writeFile("test.txt", "en\ten\nden\td\n");
    EXPECT_EQ(output({"-e", "-b", "en.lem", "test.txt"}), "2\t2\t100.00\t0\t0\t2\t2\t100.00\t1\n");
    EXPECT_EQ(output({"-e", "-b", "--no-backoff", "en.lem", "test.txt"}), "2\t1\t50.00\t0\t0\t2\t1\t50.00\t1\n");
    const std::string report = output({"-e", "--no-backoff", "en.lem", "test.txt"});
    EXPECT_NE(report.find("\nwords with an empty lemma (not replaced): 1\n"), std::string::npos) << report;
}

// --language chooses how the text is cut; a code without rules of its own
// gets the generic ones, as does no code.
TEST_F(lemmatiseTextOptions, LanguageChoosesTheTokenisation) {
    const std::string text = "l'homme qu'il vit";
    EXPECT_EQ(output({"--text", "--language=fr", "--first", "--format=inline", "rules"}, text),
              "l'/l'homme/homme qu'/qu'il/il vit/vit");
    EXPECT_EQ(output({"--text", "--language", "es", "--format=inline", "rules"}, text),
              "l'homme/l'homme qu'il/qu'il vit/vit");
    EXPECT_EQ(output({"--text", "--format=inline", "rules"}, text), "l'homme/l'homme qu'il/qu'il vit/vit");
}

TEST_F(lemmatiseTextOptions, OptionsThatDoNotGoTogether) {
    const std::vector<std::vector<std::string>> refused = {
        {"--text", "--conllu", "rules"},
        {"--format=tsv", "rules"},
        {"--text", "--format=xml", "rules"},
        {"--overwrite", "rules"},
        {"--case=upper", "rules"},
        {"--text", "-e", "rules"},
        {"--text", "-s", "|", "rules"},
        {"--first", "-r", "rules"},
        {"--text=yes", "rules"},
        {"--language=fr", "rules"},
        {"--text", "--language=French", "rules"},
        {"--text", "--language", "rules"},
    };
    for (std::vector<std::string> arguments : refused) {
        arguments.insert(arguments.begin(), lemmatise);
        EXPECT_EQ(run(arguments, "dogs\n"), 1) << arguments[1];
        EXPECT_EQ(out(), "");
        EXPECT_NE(err().find("Try 'brantle-lemmatise --help'"), std::string::npos) << err();
    }
}

}  // namespace
}  // namespace brantle

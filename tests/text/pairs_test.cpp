#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/boundedLine.h"
#include "brantle/error.h"
#include "support/program.h"
#include "support/scratch.h"
#include "text/trainingPairs.h"

namespace brantle {
namespace {

// Four kinds of line here must yield no pair: the comment, the range 3-4, the empty node 4.1, and
// token 5, whose lemma is "_". One line ends in CR LF and the last has no line end at all, yet
// both must count.
const std::string treebank =
    "# sent_id = 1\n"
    "1\tThe\tthe\tDET\t_\t_\t2\tdet\t_\t_\n"
    "2\tdogs\tdog\tNOUN\t_\t_\t3\tnsubj\t_\t_\r\n"
    "3-4\tcan't\t_\t_\t_\t_\t_\t_\t_\t_\n"
    "3\tca\tcan\tAUX\t_\t_\t0\troot\t_\t_\n"
    "4\tn't\tnot\tPART\t_\t_\t3\tadvmod\t_\t_\n"
    "4.1\tbark\tbark\tVERB\t_\t_\t_\t_\t3:conj\t_\n"
    "5\tX\t_\tX\t_\t_\t3\tdep\t_\t_\n"
    "\n"
    "1\tdogs\tdog\tNOUN\t_\t_\t2\tnsubj\t_\t_\n"
    "2\tdogs\tdog\tVERB\t_\t_\t0\troot\t_\t_\n"
    "3\tThe\tthe\tDET\t_\t_\t0\troot\t_\t_";

std::string pairsOf(const std::string& conllu, pairListOptions options) {
    pairList pairs(options);
    std::istringstream in(conllu);
    pairs.read(in, "tb.conllu");
    std::ostringstream out;
    pairs.write(out);
    return out.str();
}

// Without the part of speech, dogs/dog is counted 3 times. With it, the same three lines split
// into NOUN 2 and VERB 1, and the VERB entry comes last because it was first seen in the second
// sentence.
TEST(pairList, mergesRepeatedPairsInTheOrderFirstSeen) {
    EXPECT_EQ(pairsOf(treebank, {}), "The\tthe\ndogs\tdog\nca\tcan\nn't\tnot\n");
    EXPECT_EQ(pairsOf(treebank, {.upos = false, .count = true}), "The\tthe\t2\ndogs\tdog\t3\nca\tcan\t1\nn't\tnot\t1\n");
    EXPECT_EQ(pairsOf(treebank, {.upos = true, .count = true}),
              "The\tthe\tDET\t2\ndogs\tdog\tNOUN\t2\nca\tcan\tAUX\t1\nn't\tnot\tPART\t1\ndogs\tdog\tVERB\t1\n");
}

TEST(pairList, aMalformedLineIsAnErrorNamingFileAndLine) {
    try {
        pairsOf("1\ta\ta\tX\t_\t_\t0\troot\t_\t_\n\n1\tb\tb\n", {});
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_STREQ(e.what(), "tb.conllu:3: expected 10 tab-separated columns, found 3\n");
        EXPECT_EQ(e.exitStatus(), 2);
    }
}

// The built program, run with the arguments as given (no shell) in a folder
// of its own.
class brantlePairs : public ::testing::Test {
protected:
    using outcome = testing_support::programResult;

    outcome run(const std::vector<std::string>& arguments, const std::string& input = "") {
        std::vector<std::string> argv = {BRANTLE_PAIRS};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return testing_support::runProgram(argv, input, folder.path());
    }

    testing_support::tempFolder folder;
};

TEST_F(brantlePairs, readsFilesAndStandardInputInTurn) {
    folder.write("a.conllu", treebank);
    folder.write("b.conllu", "1\tcats\tcat\tNOUN\t_\t_\t0\troot\t_\t_\n1\tThe\tthe\tDET\t_\t_\t0\troot\t_\t_\n");
    // The standard input is named in the middle, so ran must come out before cats from b.conllu.
    // The/the reaches 3 by adding 2 from the first file and 1 from the last.
    const outcome r = run({"--count", "a.conllu", "-", "b.conllu"}, "1\tran\trun\tVERB\t_\t_\t0\troot\t_\t_\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "The\tthe\t3\ndogs\tdog\t3\nca\tcan\t1\nn't\tnot\t1\nran\trun\t1\ncats\tcat\t1\n");
    EXPECT_EQ(r.err, "");

    const outcome piped = run({"-u"}, treebank);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, "The\tthe\tDET\ndogs\tdog\tNOUN\nca\tcan\tAUX\nn't\tnot\tPART\ndogs\tdog\tVERB\n");
}

TEST_F(brantlePairs, helpVersionAndErrors) {
    const outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: brantle-pairs [OPTION]... [FILE]...\n", 0), 0u);
    EXPECT_EQ(run({"-V"}).out, "brantle-pairs 1.0\n");

    // A mistake on the command line ends with status 1 and a hint at --help; input that cannot be
    // read or parsed ends with status 2 and no hint.
    const outcome unknown = run({"--uppos"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "brantle-pairs: unknown option '--uppos'\nTry 'brantle-pairs --help' for more information.\n");

    const outcome missing = run({"missing.conllu"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "brantle-pairs: cannot read missing.conllu: No such file or directory\n");

    EXPECT_EQ(run({"."}).status, 2);

    // The ID 1.x starts like an empty node such as 4.1 but has no number after the point, so it is
    // an error and not a line to skip.
    folder.write("bad.conllu", "1\ta\ta\tX\t_\t_\t0\troot\t_\t_\n1.x\tb\tb\tX\t_\t_\t0\troot\t_\t_\n");
    const outcome bad = run({"bad.conllu"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");  // nothing written from a file that failed
    EXPECT_EQ(bad.err, "brantle-pairs: bad.conllu:2: bad ID '1.x'\n");

    const outcome badInput = run({}, "1\ta\n");
    EXPECT_EQ(badInput.status, 2);
    EXPECT_EQ(badInput.err, "brantle-pairs: standard input:1: expected 10 tab-separated columns, found 2\n");
}

// A line that never ends is not held whole: the file fails at it, at once.
TEST_F(brantlePairs, aLineLongerThanTheLimitIsAnError) {
    const std::string word = "1\ta\ta\tX\t_\t_\t0\troot\t_\t_\n";
    folder.write("long.conllu", word + word + std::string(longestLine + 1, 'x') + "\n" + word);
    const outcome longLine = run({"long.conllu"});
    EXPECT_EQ(longLine.status, 2);
    EXPECT_EQ(longLine.out, "");
    EXPECT_EQ(longLine.err, "brantle-pairs: long.conllu:3: line longer than 1048576 bytes\n");
    const outcome endless = run({"/dev/zero"});
    EXPECT_EQ(endless.status, 2);
    EXPECT_EQ(endless.err, "brantle-pairs: /dev/zero:1: line longer than 1048576 bytes\n");
}

}  // namespace
}  // namespace brantle

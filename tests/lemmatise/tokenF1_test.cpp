// tools/token-f1.py, run where Python is (BRANTLE_PYTHON3).
#ifdef BRANTLE_PYTHON3
#include <gtest/gtest.h>

#include <string>

#include "lemmatise/support.h"

namespace brantle {
namespace {

using testing::compactFile;
using testing::writeFile;

const std::string script = std::string(BRANTLE_SOURCE_DIR) + "/tools/token-f1.py";

// Two sentences: a multiword range ("du" for "de le"), whose words are no
// surface tokens, and a form the text writes with no space after it.
const char* treebank =
    "# text = Il parle du chat.\n"
    "1\tIl\til\n2\tparle\tparler\n3-4\tdu\t_\n3\tde\tde\n4\tle\tle\n5\tchat\tchat\n6\t.\t.\n\n"
    "# sent_id = 2\n"
    "# text = l'homme, 3.14\n"
    "1\tl'\tle\n2\thomme\thomme\n3\t,\t,\n4\t3.14\t3.14\n";

class tokenF1 : public testing::inTempDir {};

// The spans are compared: of the 10 tokens given, 6 are gold ones (the second
// sentence's "l'homme" and "3 . 14" are not), of the 9 gold ones 6 are given.
TEST_F(tokenF1, ComparesSpansOfSurfaceTokens) {
    writeFile("gold.conllu", treebank);
    writeFile("given.tsv", "Il\til\nparle\tparler\ndu\tdu\nchat\tchat\n.\t.\n\nl'homme\tx\n,\t,\n3\t3\n.\t.\n14\t14\n");
    ASSERT_EQ(run({BRANTLE_PYTHON3, script, "--tokens", "given.tsv", "gold.conllu"}), 0) << err();
    EXPECT_EQ(out(), "gold.conllu\tprecision 60.00\trecall 66.67\tF1 63.16\t(9 gold, 10 given, 6 alike; 0 sentences "
                     "left out)\n");
}

// The script runs brantle-lemmatise itself, with the language's rules; the
// generic rules keep "l'homme" whole: 7 of 8 given, 7 of 9 gold.
TEST_F(tokenF1, RunsTheLemmatiserWithALanguage) {
    writeFile("gold.conllu", treebank);
    writeFile("rules", compactFile({{0, "^:$", "^:$"}}));
    ASSERT_EQ(run({BRANTLE_PYTHON3, script, "-p", BRANTLE_LEMMATISE, "-r", "rules", "-l", "fr", "-m", "5",
                   "gold.conllu"}), 0) << err();
    EXPECT_EQ(out(), "gold.conllu\tprecision 100.00\trecall 100.00\tF1 100.00\t(9 gold, 9 given, 9 alike; 0 "
                     "sentences left out)\n");
    ASSERT_EQ(run({BRANTLE_PYTHON3, script, "-p", BRANTLE_LEMMATISE, "-r", "rules", "-m", "5", "gold.conllu"}), 0)
        << err();
    EXPECT_EQ(out(), "gold.conllu\tprecision 87.50\trecall 77.78\tF1 82.35\t(9 gold, 8 given, 7 alike; 0 "
                     "sentences left out)\n  l' homme  |  l'homme\n");
}

}  // namespace
}  // namespace brantle
#endif

// brantle-train --conllu and the tagged model it writes, as brantle-lemmatise
// and the library use it: the UPOS column chooses among a form's lemmas,
// sentence starts come out in the treebank's case, nothing but the LEMMA
// column changes, and bad input is reported with its file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brantle/lemmatiser.h"
#include "support/program.h"
#include "support/scratch.h"

namespace brantle {
namespace {

using testing_support::programResult;
using testing_support::runProgram;
using testing_support::tempFolder;

std::string line(const std::string& id, const std::string& form, const std::string& lemma, const std::string& upos) {
    return id + "\t" + form + "\t" + lemma + "\t" + upos + "\t_\t_\t_\t_\t_\t_\n";
}

// A tiny treebank: "saw" is a VERB of "see" twice and a NOUN once, "left" an
// ADJ and a VERB of "leave", sentences start with capitals, and the last
// sentence has a multiword range, an empty node and a word without a lemma.
std::string treebank() {
    std::string text;
    const char* words[][3] = {
        {"The", "the", "DET"},   {"dogs", "dog", "NOUN"},  {"saw", "see", "VERB"},      {"the", "the", "DET"},
        {"They", "they", "PRON"}, {"saw", "saw", "NOUN"},  {"saw", "see", "VERB"},      {"cats", "cat", "NOUN"},
        {"left", "leave", "VERB"}, {"left", "left", "ADJ"}, {"walked", "walk", "VERB"}, {"talked", "talk", "VERB"},
    };
    int id = 0;
    for (const auto& s : words) {
        text += line(std::to_string(++id), s[0], s[1], s[2]);
        if (id % 4 == 0) {
            text += "\n";
            id = 0;
        }
    }
    text += "# a comment\n1-2\tdon't\tdo_not\t_\t_\t_\t_\t_\t_\t_\n" + line("1", "do", "do", "AUX") +
            line("2", "n't", "not", "PART") + "1.1\tgone\tgo\tVERB\t_\t_\t_\t_\t_\t_\n" + line("3", "x", "_", "X") +
            "\n";
    return text;
}

programResult trainModel(const tempFolder& folder, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {BRANTLE_TRAIN, "--conllu", "-c", "1", "-j", "1", "-o", folder.file("m")};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(folder.write("train.conllu", treebank()));
    return runProgram(argv);
}

TEST(ConlluTraining, WritesATaggedModelForEveryCutoff) {
    tempFolder folder;
    const programResult r = trainModel(folder);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("trained a tagged model on 14 word lines"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cutoff 1:"), std::string::npos) << r.err;
    for (const char* name : {"m/rules0", "m/rules1"}) {
        const ruleSet rules = ruleSet::load(folder.file(name));
        EXPECT_TRUE(rules.tagged()) << name;
    }
    const ruleSet model = ruleSet::load(folder.file("m/rules0"));
    // Multiword ranges, empty nodes and words without a lemma are left out.
    EXPECT_NE(model.lemmatise("don't"), std::vector<std::string>{"do_not"});
    EXPECT_EQ(model.lemmatise("n't"), std::vector<std::string>{"not"});
    EXPECT_NE(model.lemmatise("gone"), std::vector<std::string>{"go"});
    // The lemmas of a form by tag, and over the tags most frequent first.
    EXPECT_EQ(model.lemmatise("saw", wordContext{"NOUN"}), std::vector<std::string>{"saw"});
    EXPECT_EQ(model.lemmatise("saw", wordContext{"VERB"}), std::vector<std::string>{"see"});
    EXPECT_EQ(model.lemmatise("saw"), (std::vector<std::string>{"see", "saw"}));
    EXPECT_EQ(model.lemmatise("left", wordContext{"VERB"}), std::vector<std::string>{"leave"});
    // Sentence starts as the treebank wrote their lemmas.
    EXPECT_EQ(model.lemmatise("They", wordContext{"PRON", true, capitals::automatic}),
              std::vector<std::string>{"they"});

    // Without the tags: no tag trees, the forms' lemmas over all their tags.
    tempFolder plain;
    ASSERT_EQ(trainModel(plain, {"--no-upos"}).status, 0);
    const ruleSet untagged = ruleSet::load(plain.file("m/rules0"));
    EXPECT_TRUE(untagged.tags().empty());
    EXPECT_EQ(untagged.lemmatise("saw", wordContext{"NOUN"}), (std::vector<std::string>{"see", "saw"}));
}

TEST(ConlluTraining, LemmatisingCoNLLUChangesOnlyTheLemmaColumnAndUsesTheTag) {
    tempFolder folder;
    ASSERT_EQ(trainModel(folder).status, 0);
    const std::string input = "# text = The saw\n" + line("1", "The", "_", "DET") + line("2", "saw", "_", "NOUN") +
                              "\n" + line("1", "They", "x", "PRON") + line("2", "saw", "y", "VERB") + "\n";
    const programResult r =
        runProgram({BRANTLE_LEMMATISE, "--conllu", "--overwrite", folder.file("m/rules0")}, input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "# text = The saw\n" + line("1", "The", "the", "DET") + line("2", "saw", "saw", "NOUN") + "\n" +
                         line("1", "They", "they", "PRON") + line("2", "saw", "see", "VERB") + "\n");

    // Evaluation over the word lines: every line counts.
    const programResult e =
        runProgram({BRANTLE_LEMMATISE, "-e", "--conllu", folder.file("m/rules0"), folder.file("train.conllu")});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_NE(e.out.find("lemmas right: 14 of 15 (93.33%)"), std::string::npos) << e.out;  // "x" has "_"
    EXPECT_NE(e.out.find("seen in training: 14 of 14"), std::string::npos) << e.out;
    EXPECT_NE(e.out.find("  NOUN\t3\t100.00%"), std::string::npos) << e.out;

    // A word list may give the tag in a second column.
    const programResult w = runProgram({BRANTLE_LEMMATISE, folder.file("m/rules0")}, "saw\tNOUN\nsaw\tVERB\nsaw\n");
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.out, "saw\tsaw\nsaw\tsee\nsaw\tsee\tsaw\n");
}

TEST(ConlluTraining, BadInputIsReportedWithItsFileAndLine) {
    tempFolder folder;
    const std::string broken = folder.write("broken.conllu", line("1", "a", "a", "X") + "2\tb\tb\n");
    const programResult r = runProgram({BRANTLE_TRAIN, "--conllu", "-o", folder.file("m"), broken});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(broken + ":2: "), std::string::npos) << r.err;
    EXPECT_FALSE(folder.has("m/rules0"));

    const std::string empty = folder.write("empty.conllu", line("1", "a", "_", "X"));
    const programResult none = runProgram({BRANTLE_TRAIN, "--conllu", "-o", folder.file("m"), empty});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no word line with a lemma"), std::string::npos) << none.err;

    const programResult missing = runProgram({BRANTLE_TRAIN, "--conllu", folder.file("nothing.conllu")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the CoNLL-U file"), std::string::npos) << missing.err;

    const programResult usage = runProgram({BRANTLE_TRAIN, "--no-upos", empty});
    EXPECT_EQ(usage.status, 1);
    EXPECT_NE(usage.err.find("--no-upos and --lexicon go with --conllu"), std::string::npos) << usage.err;

    // A word per line is read up to a limit, as CoNLL-U is.
    ASSERT_EQ(trainModel(folder).status, 0);
    const programResult longLine =
        runProgram({BRANTLE_LEMMATISE, folder.file("m/rules0")}, std::string(2 << 20, 'a') + "\nsaw\n");
    EXPECT_EQ(longLine.status, 2);
    EXPECT_NE(longLine.err.find("standard input:1: line longer than"), std::string::npos) << longLine.err;

    // A model file that is cut short is refused like a broken rule file.
    const std::string model = testing_support::readFile(folder.file("m/rules0"));
    const std::string cut = folder.write("cut", model.substr(0, model.size() - 5));
    const programResult refused = runProgram({BRANTLE_LEMMATISE, cut}, "saw\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(cut + ": not a valid model file: "), std::string::npos) << refused.err;
}

TEST(ConlluTraining, AWordListAnswersOnlyForFormsTheTreebankNeverShowed) {
    tempFolder folder;
    const std::string lexicon = folder.write("lexicon.txt", "geese\tgoose\nsaw\tsaws\nmice\tmouse\n");
    ASSERT_EQ(trainModel(folder, {"--lexicon", lexicon}).status, 0);
    const ruleSet model = ruleSet::load(folder.file("m/rules0"));
    EXPECT_EQ(model.lemmatise("geese", wordContext{"NOUN"}), std::vector<std::string>{"goose"});
    EXPECT_EQ(model.lemmatise("mice"), std::vector<std::string>{"mouse"});
    EXPECT_EQ(model.lemmatise("saw", wordContext{"NOUN"}), std::vector<std::string>{"saw"});
}

}  // namespace
}  // namespace brantle

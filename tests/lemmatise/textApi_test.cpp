// The library's running-text, CoNLL-U and word-line lemmatising against
// brantle-lemmatise: the same bytes for every layout and reading of
// capitals, with tagged models and with a plain rule file; tokens that
// agree with the text they were cut from; many words on threads as one by
// one.
#include "brantle/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lemmatise/support.h"

namespace brantle {
namespace {

using testing::compactFile;
using testing::writeFile;

const std::string lemmatiseProgram = BRANTLE_LEMMATISE;
const std::string modelFolder = std::string(BRANTLE_SOURCE_DIR) + "/models/";

const std::string runningText =
    "Die Häuser standen leer. Mice were seen in THE HOUSES, e.g. near Mr. Smith's door!\n\n"
    "Sie spielten Fußball und lachten. Ünlü bought 3.5 kg of apples\tat 10:30.\n";

const std::string conllu =
    "# text = The mice ran\n"
    "1\tThe\t_\tDET\t_\t_\t2\tdet\t_\t_\n"
    "2\tmice\tmouse\tNOUN\t_\t_\t3\tnsubj\t_\t_\n"
    "3\tran\t_\tVERB\t_\t_\t0\troot\t_\t_\n"
    "bad line\n"
    "\n"
    "1-2\tdon't\t_\t_\t_\t_\t_\t_\t_\t_\n"
    "1\tdo\t_\tAUX\t_\t_\t0\troot\t_\t_\r\n"
    "2\tHouses\t_\tNOUN\t_\t_\t1\tobj\t_\t_";

class textApi : public testing::inTempDir {
protected:
    void SetUp() override {
        inTempDir::SetUp();
        // A plain rule file whose rules change capitalised words.
        writeFile("plain.lem", compactFile({{0, "^:$", "^:$"}, {1, "^:s$", "^:$"}, {2, "^:en$", "^:$"},
                                            {3, "^Häus:er$", "^Haus:$"}}));
    }
    // The rule files: two tagged models and the plain file.
    static std::vector<std::string> rulePaths() {
        return {modelFolder + "en.model", modelFolder + "de.model", "plain.lem"};
    }
};

const char* caseName(capitals reading) {
    return reading == capitals::keep ? "keep" : reading == capitals::lower ? "lower" : "auto";
}

TEST_F(textApi, NamesOfLayoutsAndReadings) {
    EXPECT_EQ(textLayoutNamed("tsv"), textLayout::tsv);
    EXPECT_EQ(textLayoutNamed("vertical"), textLayout::vertical);
    EXPECT_EQ(textLayoutNamed("inline"), textLayout::inlined);
    EXPECT_EQ(capitalsNamed("keep"), capitals::keep);
    EXPECT_EQ(capitalsNamed("lower"), capitals::lower);
    EXPECT_EQ(capitalsNamed("auto"), capitals::automatic);
    for (const char* wrong : {"", "inlined", "conllu", "TSV"}) EXPECT_FALSE(textLayoutNamed(wrong)) << wrong;
    for (const char* wrong : {"", "automatic", "upper", "Keep"}) EXPECT_FALSE(capitalsNamed(wrong)) << wrong;
}

TEST_F(textApi, TextConlluAndWordLinesAreWhatTheProgramWrites) {
    const std::string words = "Häuser\nMICE\r\nspielten\n\nwere";
    for (const std::string& path : rulePaths()) {
        const ruleSet rules = ruleSet::load(path);
        for (const capitals reading : {capitals::keep, capitals::lower, capitals::automatic}) {
            SCOPED_TRACE(path + " --case=" + caseName(reading));
            const std::string casing = std::string("--case=") + caseName(reading);
            for (const char* layout : {"tsv", "vertical", "inline"}) {
                for (const char* language : {"", "de"}) {
                    SCOPED_TRACE(std::string(layout) + " language " + language);
                    std::vector<std::string> argv = {lemmatiseProgram, "--text", std::string("--format=") + layout,
                                                     casing};
                    if (*language) argv.push_back(std::string("--language=") + language);
                    argv.push_back(path);
                    ASSERT_EQ(run(argv, runningText), 0) << err();
                    EXPECT_EQ(lemmatisedText(rules, runningText, textSettings{*textLayoutNamed(layout), reading, language}),
                              out());
                }
            }
            for (const bool overwrite : {false, true}) {
                std::vector<std::string> argv = {lemmatiseProgram, "--conllu", casing, path};
                if (overwrite) argv.insert(argv.begin() + 1, "--overwrite");
                run(argv, conllu);  // the malformed line is reported
                EXPECT_EQ(lemmatisedConllu(rules, conllu, conlluSettings{reading, overwrite}), out()) << overwrite;
            }
            ASSERT_EQ(run({lemmatiseProgram, casing, "-s", "|", path}, words), 0) << err();
            EXPECT_EQ(lemmatisedWordLines(rules, words, reading, "|"), out());
        }
    }
}

// The tokens give back the text's bytes at their offsets, and their lemmas
// and sentences are the lines of the tsv layout.
TEST_F(textApi, TokensAreTheTsvLinesAtTheirPlaces) {
    for (const std::string& path : rulePaths()) {
        SCOPED_TRACE(path);
        const ruleSet rules = ruleSet::load(path);
        const textSettings settings{textLayout::tsv, capitals::automatic, "de"};
        const tokenisedText found = tokensOf(rules, runningText, settings);
        std::string lines;
        size_t sentence = 0;
        size_t end = 0;
        for (const textToken& token : found.tokens) {
            ASSERT_GE(token.start, end);
            ASSERT_GT(token.end, token.start);
            ASSERT_GE(token.lemmaCount, 1u);
            if (token.sentence != sentence) lines += '\n';
            sentence = token.sentence;
            end = token.end;
            const std::string_view text = std::string_view(runningText).substr(token.start, token.end - token.start);
            lines.append(text);
            for (size_t k = 0; k < token.lemmaCount; ++k) lines += '\t' + found.lemmas[token.firstLemma + k];
            lines += '\n';
        }
        EXPECT_EQ(lines, lemmatisedText(rules, runningText, settings));
    }
}

TEST_F(textApi, CharactersOfUtf8CountBrokenBytesOneByOne) {
    const struct {
        std::string text;
        size_t characters;
    } cases[] = {{"", 0}, {"abc", 3}, {"Häuser", 6}, {"\xe2\x80\x99", 1}, {"\xe2\x80", 2}, {"a\xff" "b", 3},
                 {"\xf0\x9f\x98\x80!", 2}};
    for (const auto& c : cases) EXPECT_EQ(utf8Characters(c.text), c.characters) << c.text;
}

// ctest label: threads
TEST_F(textApi, ManyWordsOnThreadsAreTheLemmasOneByOne) {
    std::vector<std::string> words;
    std::vector<std::string> tags;
    const char* const sample[] = {"mice", "Houses", "were", "ran", "walked", "", "THE", "leaves"};
    const char* const upos[] = {"NOUN", "NOUN", "AUX", "VERB", "VERB", "", "DET", "_"};
    for (size_t k = 0; k < 3000; ++k) {
        words.push_back(sample[k % 8] + std::string(k % 3 == 0 ? "s" : ""));
        tags.push_back(upos[k % 8]);
    }
    for (const std::string& path : rulePaths()) {
        const ruleSet rules = ruleSet::load(path);
        for (const bool tagged : {false, true}) {
            for (const bool backoff : {true, false}) {
                lemmatiser one(rules, backoff);
                lemmaLists expected;
                for (size_t k = 0; k < words.size(); ++k) {
                    const auto& found = tagged ? one.lemmatise(words[k], wordContext{tags[k]}) : one.lemmatise(words[k]);
                    for (const std::string_view lemma : found) {
                        expected.text.append(lemma);
                        expected.ends.push_back(expected.text.size());
                    }
                    expected.counts.push_back(found.size());
                }
                for (const unsigned threads : {1u, 4u, 0u}) {
                    SCOPED_TRACE(path + " threads " + std::to_string(threads));
                    const lemmaLists found =
                        lemmatiseMany(rules, words, tagged ? tags : std::vector<std::string>{}, threads, backoff);
                    EXPECT_EQ(found.text, expected.text);
                    EXPECT_EQ(found.ends, expected.ends);
                    EXPECT_EQ(found.counts, expected.counts);
                }
            }
        }
        EXPECT_THROW(lemmatiseMany(rules, words, {"NOUN"}), std::invalid_argument);
    }
}

}  // namespace
}  // namespace brantle

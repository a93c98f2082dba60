// The models that come with brantle: their index, where they are looked
// for, and brantle-lemmatise's --lang and --list-models.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brantle/error.h"
#include "lemmatise/bundledModels.h"
#include "lemmatise/support.h"

namespace brantle {
namespace {

namespace fs = std::filesystem;
using testing::compactFile;
using testing_support::programOptions;
using testing_support::programResult;
using testing_support::runProgram;
using testing_support::tempFolder;

const std::string lemmatise = BRANTLE_LEMMATISE;

// A stand-in model: -s is stripped (dogs -> dog), -ies becomes -y.
std::string standInRules() {
    return compactFile({{0, "^:$", "^:$"}, {1, "^:s$", "^:$"}, {2, "^:ies$", "^:y$"}});
}

// A models folder with a model for each code, listed in that order.
void makeModels(const std::string& folder, const std::vector<std::string>& codes) {
    fs::create_directories(folder);
    std::string index = "# code\tsource\taccuracy\n";
    for (const std::string& code : codes) {
        testing_support::writeFile(folder + "/" + code + ".model", standInRules());
        index += code + "\tstand-in " + code + "\t" + code + " 99.9%\n";
    }
    testing_support::writeFile(folder + "/index.tsv", index);
}

std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const error& e) {
        return e.what();
    }
    return "no error";
}

TEST(ModelIndex, ReadsEntriesAndNamesTheLineOfAMalformedOne) {
    tempFolder folder;
    folder.write("index.tsv", "# comment\r\n\nde\tUD German GSD (dev)\tUD test 94.2%\r\nen\ten-sample\t\n");
    const modelCatalogue catalogue = readModelIndex(folder.path());
    ASSERT_EQ(catalogue.models.size(), 2u);
    EXPECT_EQ(catalogue.models[0].code, "de");
    EXPECT_EQ(catalogue.models[0].source, "UD German GSD (dev)");
    EXPECT_EQ(catalogue.models[0].accuracy, "UD test 94.2%");
    EXPECT_EQ(catalogue.models[0].path, folder.file("de.model"));
    EXPECT_EQ(catalogue.models[1].accuracy, "");
    EXPECT_EQ(modelListing(catalogue), "de\tUD German GSD (dev)\tUD test 94.2%\nen\ten-sample\t\n");

    const std::string index = folder.file("index.tsv");
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"de\tsource\n", index + ":1: expected three tab-separated fields: code, source, accuracy\n"},
        {"# models\nde\ta\tb\tc\n", index + ":2: expected three tab-separated fields: code, source, accuracy\n"},
        {"d/e\ta\tb\n", index + ":1: the code 'd/e' is not letters, digits, _ and - only\n"},
        {"\ta\tb\n", index + ":1: the code '' is not letters, digits, _ and - only\n"},
        {"de\ta\tb\nen\ta\tb\nde\tc\td\n", index + ":3: the code 'de' is listed twice\n"},
        {"# nothing yet\n", index + ": lists no model\n"},
        {"", index + ": lists no model\n"},
    };
    for (const auto& c : cases) {
        folder.write("index.tsv", c.text);
        EXPECT_EQ(errorOf([&] { readModelIndex(folder.path()); }), c.message) << c.text;
    }
}

TEST(ModelSearch, TakesTheFirstFolderWithAnIndexAndOnlyTheEnvironmentsWhenSet) {
    tempFolder root;
    const std::string empty = root.file("empty"), first = root.file("first"), second = root.file("second");
    fs::create_directories(empty);
    makeModels(first, {"en"});
    makeModels(second, {"de", "en"});

    EXPECT_EQ(findModels({"", {root.file("missing"), empty, first, second}}).folder, first);
    EXPECT_EQ(findModels({"", {"", second, first}}).folder, second);
    EXPECT_EQ(findModels({second, {first}}).folder, second);
    // An environment that names no folder of models is an error, not a reason to look elsewhere.
    EXPECT_EQ(errorOf([&] { findModels({empty, {first}}); }), "BRANTLE_MODELS is " + empty + ", which holds no index.tsv\n");
    EXPECT_EQ(errorOf([&] { findModels({root.file("missing"), {first}}); }),
              "BRANTLE_MODELS is " + root.file("missing") + ", which is no folder\n");
    EXPECT_EQ(errorOf([&] { findModels({"", {root.file("missing"), empty}}); }),
              "no models found: no index.tsv in " + root.file("missing") + ", " + empty +
                  " (set BRANTLE_MODELS to a folder of models)\n");

    const modelCatalogue both = findModels({"", {second}});
    EXPECT_EQ(both.find("en").path, second + "/en.model");
    EXPECT_EQ(errorOf([&] { both.find("fr"); }), "no model for the language 'fr'; the models are: de, en (in " +
                                                     second + ")\n");
}

TEST(ModelSearch, ProgramsOfTheBuildTreeUseTheSourceTreesModels) {
    EXPECT_EQ(programModelSearch(lemmatise).folders, std::vector<std::string>{BRANTLE_SOURCE_DIR "/models"});
    // Elsewhere a program looks beside its own folder, as installed.
    EXPECT_EQ(programModelSearch("/opt/brantle/bin/brantle-lemmatise").folders,
              std::vector<std::string>{"/opt/brantle/share/brantle/models"});
}

class LangOption : public testing::inTempDir {
protected:
    programResult runWith(const std::vector<std::string>& arguments, const std::string& models,
                          const std::string& input = {}, const std::string& program = lemmatise) {
        programOptions how;
        how.input = input;
        how.folder = dir.string();
        how.environment = {"BRANTLE_MODELS=" + models};
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runProgram(argv, how);
    }
};

TEST_F(LangOption, LemmatisesWithTheModelOfTheLanguage) {
    makeModels("models", {"en", "sv"});
    const std::string models = (dir / "models").string();

    const programResult listed = runWith({"--list-models"}, models);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "en\tstand-in en\ten 99.9%\nsv\tstand-in sv\tsv 99.9%\n");

    testing_support::writeFile("words.txt", "dogs\nflies\n");
    const programResult words = runWith({"--lang", "en", "words.txt"}, models);
    EXPECT_EQ(words.status, 0) << words.err;
    EXPECT_EQ(words.out, "dogs\tdog\nflies\tfly\n");

    const programResult text = runWith({"--lang=sv", "--text"}, models, "Cats, flies.");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "Cats\tcat\n,\t,\nflies\tfly\n.\t.\n");

    const programResult rules = runWith({"--lang", "en", "--rules"}, models);
    EXPECT_EQ(rules.status, 0) << rules.err;
    EXPECT_EQ(rules.out, "0\t^:$\t^:$\n1\t^:s$\t^:$\n2\t^:ies$\t^:y$\n");

    const programResult conllu =
        runWith({"--lang", "en", "--conllu"}, models, "1\tdogs\t_\tNOUN\t_\t_\t0\troot\t_\t_\n\n");
    EXPECT_EQ(conllu.status, 0) << conllu.err;
    EXPECT_EQ(conllu.out, "1\tdogs\tdog\tNOUN\t_\t_\t0\troot\t_\t_\n\n");
}

TEST_F(LangOption, ErrorsNameWhatThereIs) {
    makeModels("models", {"de", "en"});
    const std::string models = (dir / "models").string();
    fs::create_directories("empty");
    const std::string tryHelp = "Try 'brantle-lemmatise --help' for more information.\n";
    const struct {
        std::vector<std::string> arguments;
        std::string models;
        int status;
        std::string err;
    } cases[] = {
        {{"--lang", "fr"}, models, 1,
         "brantle-lemmatise: no model for the language 'fr'; the models are: de, en (in " + models + ")\n"},
        {{"--list-models"}, (dir / "empty").string(), 2,
         "brantle-lemmatise: BRANTLE_MODELS is " + (dir / "empty").string() + ", which holds no index.tsv\n"},
        {{"--lang"}, models, 1, "brantle-lemmatise: --lang needs a language code\n" + tryHelp},
        {{"--list-models", "--lang", "de"}, models, 1,
         "brantle-lemmatise: --list-models takes no other arguments\n" + tryHelp},
        {{"--lang", "de", "--select=0:50"}, models, 1,
         "brantle-lemmatise: --lang cannot be combined with --select\n" + tryHelp},
    };
    for (const auto& c : cases) {
        const programResult r = runWith(c.arguments, c.models, "dogs\n");
        EXPECT_EQ(r.status, c.status) << c.arguments[0];
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(r.out, "");
    }
    // A model listed but missing is named as a rule file that cannot be read.
    fs::remove("models/de.model");
    const programResult missing = runWith({"--lang", "de"}, models, "dogs\n");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find((dir / "models/de.model").string()), std::string::npos) << missing.err;
}

TEST_F(LangOption, AnInstalledProgramFindsTheModelsOfItsPrefix) {
    // The program copied into a prefix of its own, away from the build tree.
    fs::create_directories("prefix/bin");
    fs::copy_file(lemmatise, "prefix/bin/brantle-lemmatise");
    makeModels("prefix/share/brantle/models", {"en"});
    const std::string program = (dir / "prefix/bin/brantle-lemmatise").string();
    programOptions how;
    how.input = "flies\n";
    how.environment = {"BRANTLE_MODELS="};
    const programResult r = runProgram({program, "--lang", "en"}, how);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "flies\tfly\n");
    // Without models there, the message says where it looked.
    fs::remove_all("prefix/share");
    const programResult none = runProgram({program, "--list-models"}, how);
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "brantle-lemmatise: no models found: no index.tsv in " +
                            (dir / "prefix/share/brantle/models").string() +
                            " (set BRANTLE_MODELS to a folder of models)\n");
}

}  // namespace
}  // namespace brantle

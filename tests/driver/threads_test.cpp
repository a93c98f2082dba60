// Training on threads writes what training on one thread writes: every file,
// every message, for lists with many homographs and lists that are not UTF-8.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/settings.h"
#include "driver/runTraining.h"
#include "support/scratch.h"
#include "tree/competition/competition.h"

namespace brantle {
namespace {

using testing_support::readFile;
using testing_support::tempFolder;

// A list with rings of two and three readings among regular forms.
std::string homographList() {
    // The number in each stem keeps the groups apart: i = 0 gives walk0 and i = 10 gives walk10,
    // so a form has two lemmas only where a line below adds one on purpose. At i = 21 both the "s"
    // and the "ed" form of talk21 get a second lemma.
    std::string text;
    const char* stems[] = {"walk", "talk", "jump", "look", "play", "work", "call", "open", "kiss", "wish"};
    for (int i = 0; i < 400; ++i) {
        const std::string stem = std::string(stems[i % 10]) + std::to_string(i);
        text += stem + "ed\t" + stem + "\n" + stem + "s\t" + stem + "\n" + stem + "ing\t" + stem + "\n";
        if (i % 3 == 0) text += stem + "s\t" + stem + "s\n";       // a second reading
        if (i % 7 == 0) text += stem + "ed\t" + stem + "e\n";     // and a third
        if (i % 5 == 0) text += "un" + stem + "ed\tun" + stem + "\n";
    }
    return text;
}

// The same forms in Latin-1, with letters beyond ASCII: not UTF-8.
std::string latin1List() {
    std::string text;
    for (int i = 0; i < 1200; ++i) {
        // The literal is split after \xE4 because a hex escape takes every hex digit that follows,
        // and d is one. The byte \xE4 opens a multi-byte sequence in UTF-8, so the plain d after
        // it makes the text invalid there. Odd numbers end in \xFC, as in the stem of i = 1, even
        // ones in o.
        const std::string stem = "m\xE4" "d" + std::to_string(i) + (i % 2 ? "\xFC" : "o");
        text += stem + "chen\t" + stem + "\n" + "gro\xDF" + stem + "\tgro\xDF" + stem + "e\n";
    }
    return text;
}

// What one training leaves behind, reduced to what two runs can share: files are keyed by bare
// name, since each run has a folder of its own.
struct run {
    std::map<std::string, std::string> files;  // statistics without their seconds line
    std::string out, err;
    bool delivered = false;
};

// Drops each line that holds " seconds" and keeps the others with their line feeds, so "a\n3
// seconds\nb" becomes "a\nb". A last line without a line feed is handled too, as its end is then
// the end of the text.
std::string withoutSeconds(const std::string& text) {
    std::string kept;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        if (line.find(" seconds") == std::string::npos) kept += line;
        at = end;
    }
    return kept;
}

run train(const std::string& list, int threads, long taskPairs, size_t splitPairs, const char* function,
          bool suffixOnly) {
    tempFolder folder;
    run r;
    char* outText = nullptr;
    char* errText = nullptr;
    size_t outSize = 0, errSize = 0;
    FILE* out = open_memstream(&outText, &outSize);
    FILE* err = open_memstream(&errText, &errSize);
    runSettings settings;
    settings.verbose = true;
    settleLanguage(settings, std::string("en"), suffixOnly);
    settings.folder = folder.path();
    settings.out = out;
    settings.err = err;
    settings.threads = threads;
    settings.minimumTaskPairs = taskPairs;
    settings.minimumSplitPairs = splitPairs;
    competition comp;
    bool searchParameters = false;
    const competitionRequest request{function, settings.language(), suffixOnly, nullptr, false, out};
    EXPECT_TRUE(setCompetitionFunction(comp, request, searchParameters));
    const std::string rules = folder.file("rules");
    r.delivered = runTraining(settings, comp, trainingRequest{list.c_str(), nullptr, 2, rules.c_str(), "123", false})
                      .delivered;
    std::fclose(out);
    std::fclose(err);
    r.out = withoutSeconds(std::string(outText, outSize));  // verbose runs print the seconds used
    r.err = std::string(errText, errSize);
    std::free(outText);
    std::free(errText);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = readFile(entry.path().string());
        r.files[name] = name.rfind("statistics_", 0) == 0 ? withoutSeconds(bytes) : bytes;
    }
    // The verbose lines name the folder's files: make them comparable.
    for (std::string* text : {&r.out, &r.err})
        for (size_t at; (at = text->find(folder.path())) != std::string::npos;)
            text->replace(at, folder.path().size(), "F");
    return r;
}

// ctest label: threads
TEST(TrainingOnThreads, WritesWhatOneThreadWrites) {
    tempFolder lists;
    const std::string homographs = lists.write("homographs.txt", homographList());
    const std::string latin1 = lists.write("latin1.txt", latin1List());
    struct setting {
        std::string list;
        const char* function;
        bool suffixOnly;
    };
    const setting settings[] = {
        {homographs, "sugar", false}, {homographs, "affiksFEW", true}, {latin1, "sugar", false},
        {latin1, "parms0", false},
    };
    for (const setting& s : settings) {
        SCOPED_TRACE(s.list + " " + s.function);
        const run one = train(s.list, 1, 1000, 16384, s.function, s.suffixOnly);
        ASSERT_TRUE(one.delivered);
        ASSERT_GT(one.files.size(), 10u);
        // Every subtree a task and every list in shares, and the usual sizes.
        for (const long taskPairs : {1L, 1000L}) {
            const run many = train(s.list, 8, taskPairs, taskPairs == 1 ? 1 : 16384, s.function, s.suffixOnly);
            EXPECT_TRUE(many.delivered);
            EXPECT_EQ(many.out, one.out) << taskPairs;
            EXPECT_EQ(many.err, one.err) << taskPairs;
            ASSERT_EQ(many.files.size(), one.files.size()) << taskPairs;
            for (const auto& [name, bytes] : one.files)
                EXPECT_EQ(many.files.at(name), bytes) << name << " " << taskPairs;
        }
    }
}

}  // namespace
}  // namespace brantle

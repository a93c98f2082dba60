#pragma once
// Shared helpers of the training-data tests: a fresh working directory per
// test and whole-file reads and writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/settings.h"
#include "support/scratch.h"
#include "data/trainingPair.h"
#include "data/wordList.h"
#include "unicode/utf8.h"

namespace brantle::testing {

using testing_support::readFile;
using testing_support::writeFile;

inline std::string contents(FILE* f) {
    fflush(f);
    rewind(f);
    std::string s;
    char block[4096];
    size_t got;
    while ((got = fread(block, 1, sizeof block, f)) > 0) s.append(block, got);
    return s;
}

inline std::string wordOf(const trainingPair& p) {
    return std::string(p.word, static_cast<size_t>(p.wordLength));
}

inline std::string lemmaOf(const trainingPair& p) {
    return p.lemma ? std::string(p.lemma, static_cast<size_t>(p.lemmaLength)) : std::string();
}

// Runs each test in a new temporary directory, since the code under test
// writes fixed file names into the current directory.
class InTempDir : public testing_support::inTempFolder {
protected:
    // classifyPairs with what a fresh run gives it: no warning given yet.
    void classifyInRun(trainingPair* pairs, int32_t count, FILE* listing) {
        classifyPairs(pairs, count, listing, "allFile.txt", unusablePairsReported, stderr);
    }
    bool unusablePairsReported = false;

    // A word list read back from a file holding the given bytes.
    std::unique_ptr<wordList> listOf(const std::string& bytes, const std::string& name = "words.txt") {
        writeFile(name, bytes);
        return readWordList(name.c_str());
    }

    // Word list plus its pairs; the list must outlive the pairs.
    struct Pairs {
        std::unique_ptr<wordList> list;
        pairArray pairs;
        trainingPair& operator[](int i) { return pairs.pairs[static_cast<size_t>(i)]; }
        int32_t count() const { return pairs.count; }
    };

    Pairs pairsOf(const std::string& bytes, const char* columns = "12") {
        Pairs p;
        p.list = listOf(bytes);
        p.pairs = makePairs(*p.list, columns);
        return p;
    }

};

}  // namespace brantle::testing

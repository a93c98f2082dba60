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
#include "data/trainingPair.h"
#include "data/wordList.h"
#include "unicode/utf8.h"

namespace brantle::testing {

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything a FILE* received, from its start.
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
// writes fixed file names into the current directory. The run-wide switches
// start as in a fresh run, also when all tests share one process.
class InTempDir : public ::testing::Test {
protected:
    void SetUp() override {
        verbose = false;
        textIsUTF8 = true;
        unusablePairsReported = false;
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "brantle-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        verbose = false;
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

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

    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

}  // namespace brantle::testing

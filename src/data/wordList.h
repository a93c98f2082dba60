#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace brantle {

// One word list file held in memory as one block of bytes, with the start of
// each data line (a line holding a tab before its line feed).
struct wordList {
    std::vector<char> buffer;        // the whole file, byte for byte
    std::vector<const char*> lines;  // first byte of each data line, in file order
    int32_t lineCount = 0;
    int32_t size = 0;
    const char* end = nullptr;       // buffer start + size
};

// Reads and indexes the file. A file that cannot be read throws an error
// "reading input file %s FAILED\n" with exit status -1.
std::unique_ptr<wordList> readWordList(const char* path);

// A list made of bytes already in memory, indexed as readWordList indexes a
// file; lists of 2 GiB or more throw as readWordList does.
std::unique_ptr<wordList> wordListOf(std::string_view bytes);

// The lines that verbose runs print about a list they have read; name is
// what they call it.
void announceWordList(const wordList& list, const char* name, bool verbose, FILE* out);

// readWordList, followed by the lines that verbose runs print about it.
std::unique_ptr<wordList> readWordListAnnounced(const char* path, bool verbose, FILE* out);

}  // namespace brantle

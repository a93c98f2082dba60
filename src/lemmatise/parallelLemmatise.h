#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "lemmatise/indexedRules.h"
#include "lemmatise/lemmaChoice.h"

namespace brantle {

// How brantle-lemmatise answers a stream of words, one per line.
struct lineSettings {
    std::string separator = "\t";  // between the lemmas of a word
    bool unbuffered = false;       // every answer written at once, the lines read as they come
    unsigned jobs = 1;             // threads; unbuffered answers come from one
    lemmaOptions choice;           // which lemmas are written
};

// Appends the answers to lines (each ended by a line feed, the last one
// perhaps not): per line the word (without a CR before the line feed), a
// tab, the lemmas joined by the separator and a line feed.
void lemmatiseLines(lemmaChooser& lemmas, std::string_view lines, const std::string& separator, std::string& out);

// How the reading of lines ended, when it did not reach the end.
struct lineReading {
    bool failed = false;    // a read error (errno tells why)
    uint64_t longLine = 0;  // the line, longer than longestLine, before which it stopped; 0: none
};

// Reads the lines of the file descriptor fd to its end and writes their
// answers to out in input order. With several jobs, blocks of lines are
// lemmatised on that many threads, each with a walker of its own over the
// shared rules; the bytes written are the same. When reading fails or
// comes to a line longer than longestLine (base/boundedLine.h), which is
// never held whole, it stops there; the answers to the lines before are
// written.
lineReading lemmatiseWordLines(const indexedRules& rules, int fd, std::FILE* out, const lineSettings& settings);

}  // namespace brantle

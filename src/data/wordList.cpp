#include "data/wordList.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/failure.h"
#include "base/printable.h"

namespace brantle {

namespace {

// size and lineCount are 32-bit, so a word list must stay below 2 GiB.
constexpr uint64_t maximumSize = INT32_MAX;

[[noreturn]] void refuseTooLarge(const char* path) {
    throw error(errorKind::resource, formatted("input file %s is too large: a word list must be smaller than 2 GiB\n",
                                               printable(path).c_str()));
}

[[noreturn]] void readingFailed(const char* path) {
    throw error(errorKind::input, formatted("reading input file %s FAILED\n", printable(path).c_str()), -1);
}

// Finds the data lines of the list's buffer: a data line holds a tab before
// its line feed; bytes after the last line feed never form one.
void indexLines(wordList& list) {
    list.size = static_cast<int32_t>(list.buffer.size());
    const char* p = list.buffer.data();
    list.end = p + list.buffer.size();
    while (p < list.end) {
        const char* lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(list.end - p)));
        if (!lf) break;
        if (memchr(p, '\t', static_cast<size_t>(lf - p))) list.lines.push_back(p);
        p = lf + 1;
    }
    list.lineCount = static_cast<int32_t>(list.lines.size());
}

}  // namespace

std::unique_ptr<wordList> readWordList(const char* path) {
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) readingFailed(path);
    auto list = std::make_unique<wordList>();

    // Refuse an oversized regular file before reading any of it; the read
    // loop below checks again for files whose size is not known beforehand.
    struct stat info;
    if (fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<uint64_t>(info.st_size) > maximumSize) {
            fclose(f);
            refuseTooLarge(path);
        }
        list->buffer.reserve(static_cast<size_t>(info.st_size));
    }

    char block[1 << 16];
    size_t got;
    while ((got = fread(block, 1, sizeof block, f)) > 0) {
        if (list->buffer.size() + got > maximumSize) {
            fclose(f);
            refuseTooLarge(path);
        }
        list->buffer.insert(list->buffer.end(), block, block + got);
    }
    if (ferror(f)) {
        fclose(f);
        readingFailed(path);
    }
    fclose(f);
    indexLines(*list);
    return list;
}

std::unique_ptr<wordList> wordListOf(std::string_view bytes) {
    if (bytes.size() > maximumSize) refuseTooLarge("(pairs in memory)");
    auto list = std::make_unique<wordList>();
    list->buffer.assign(bytes.begin(), bytes.end());
    indexLines(*list);
    return list;
}

void announceWordList(const wordList& list, const char* name, bool verbose, FILE* out) {
    if (!verbose) return;
    fprintf(out, "line %d\n", list.lineCount);
    fprintf(out, "line %d read\n", list.lineCount);
    fprintf(out, "%s:", name);
}

std::unique_ptr<wordList> readWordListAnnounced(const char* path, bool verbose, FILE* out) {
    auto list = readWordList(path);
    announceWordList(*list, path, verbose, out);
    return list;
}

}  // namespace brantle

#include "base/boundedLine.h"

#include <algorithm>
#include <istream>

namespace brantle {

namespace {

constexpr size_t chunkSize = size_t{1} << 14;

// Up to room bytes of the line into chunk (getline stores one byte fewer
// than it is given room for). True when the line feed was reached and taken.
// stored is the number of line bytes read; full tells that the chunk was
// filled before the line ended.
bool readChunk(std::istream& in, char* chunk, size_t room, size_t& stored, bool& full) {
    in.getline(chunk, static_cast<std::streamsize>(room + 1));
    const size_t got = static_cast<size_t>(in.gcount());
    full = false;
    if (!in.fail() && !in.eof()) {
        stored = got - 1;
        return true;
    }
    stored = got;
    if (in.fail() && !in.eof() && !in.bad()) {
        full = true;
        in.clear(in.rdstate() & ~std::ios::failbit);
    }
    return false;
}

}  // namespace

bool readBoundedLine(std::istream& in, std::string& line, size_t limit, lineRead& how) {
    line.clear();
    how = lineRead{};
    char chunk[chunkSize];
    bool any = false;
    for (;;) {
        const size_t room = std::min(chunkSize - 1, limit - line.size());
        size_t stored = 0;
        bool full = false;
        how.lineFeed = readChunk(in, chunk, room, stored, full);
        line.append(chunk, stored);
        any = any || stored > 0 || how.lineFeed;
        if (!full) return any;
        if (room == 0) {  // the limit is reached and the line goes on
            how.cut = true;
            return true;
        }
    }
}

std::string lineTooLong(const std::string& name, uint64_t line) {
    return name + ":" + std::to_string(line) + ": line longer than " + std::to_string(longestLine) + " bytes\n";
}

}  // namespace brantle

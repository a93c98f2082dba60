#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "output/ruleFiles.h"

namespace brantle {

namespace {

struct lineInfo {
    size_t contentStart = 0;   // first byte after the depth's tab
    size_t contentLength = 0;  // bytes up to the line feed
    uint64_t depth = 0;
    uint64_t position = 0;     // record start in the compact file
    int64_t sibling = -1;      // record start of the next sibling, or none
};

bool closeFile(FILE* file) { return std::fclose(file) == 0; }

}  // namespace

bool compactRuleFile(FILE* text, FILE* compact) {
    const long size = std::ftell(text);
    if (size <= 0) return closeFile(compact) && size == 0;
    std::rewind(text);
    const size_t S = static_cast<size_t>(size);
    std::string bytes(S, '\0');
    std::string out;
    if (std::fread(bytes.data(), 1, S, text) != S || !compactRules(bytes, out)) {
        closeFile(compact);
        return false;
    }
    const bool written = out.empty() || std::fwrite(out.data(), 1, out.size(), compact) == out.size();
    const bool closed = closeFile(compact);
    return written && closed;
}

bool compactRules(std::string_view bytes, std::string& out) {
    out.clear();
    const size_t S = bytes.size();

    size_t lineCount = 0;
    for (size_t i = 0; i < S; ++i) lineCount += bytes[i] == '\n';
    // The extra entry takes the remainder after the last line feed; it is never written.
    std::vector<lineInfo> lines(lineCount + 1);

    // A depth beyond the number of lines cannot come from a pre-order walk;
    // such values are all held as one to keep the linking table small.
    const uint64_t depthLimit = lineCount + 1;
    size_t k = 0;
    bool inDepth = true;
    for (size_t i = 0; i < S; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        lineInfo& line = lines[k];
        if (b == '\n') {
            const uint64_t recordSize = (line.contentLength + 8) & ~uint64_t{3};
            lines[k + 1].position = line.position + recordSize;
            ++k;
            inDepth = true;
        } else if (b == '\t' && inDepth) {
            inDepth = false;
            line.contentStart = i + 1;
        } else if (inDepth) {
            const int64_t d = static_cast<int64_t>(line.depth) * 10 + (static_cast<int>(b) - '0');
            line.depth = (d < 0 || static_cast<uint64_t>(d) > depthLimit) ? depthLimit
                                                                          : static_cast<uint64_t>(d);
        } else {
            ++line.contentLength;
        }
    }

    // The latest record seen at each depth; a new record at depth d is the
    // next sibling of the one held for d, and ends every deeper branch.
    std::vector<int64_t> latest(depthLimit + 1, -1);
    for (size_t r = 0; r < lineCount; ++r) {
        const uint64_t d = lines[r].depth;
        if (latest[d] >= 0) lines[latest[d]].sibling = static_cast<int64_t>(lines[r].position);
        for (uint64_t e = d + 1; e < latest.size() && latest[e] >= 0; ++e) latest[e] = -1;
        latest[d] = static_cast<int64_t>(r);
    }

    // Padding and line ends are line feeds, so the output starts as nothing else.
    const uint64_t total = lines[lineCount].position;
    out.assign(total, '\n');
    for (size_t r = 0; r < lineCount; ++r) {
        const lineInfo& line = lines[r];
        int64_t offset = 0;
        if (line.sibling >= 0) offset = line.sibling - static_cast<int64_t>(line.position);
        if (offset > INT32_MAX) {  // the format cannot express such a jump
            out.clear();
            return false;
        }
        const uint32_t value = static_cast<uint32_t>(offset);
        char* record = out.data() + line.position;
        for (int byte = 0; byte < 4; ++byte) record[byte] = static_cast<char>(value >> (8 * byte));
        if (line.contentLength > 0)
            std::memcpy(record + 4, bytes.data() + line.contentStart, line.contentLength);
    }
    return true;
}

}  // namespace brantle

#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace brantle {

// The longest line the line-by-line readers take whole (CoNLL-U, brantle-pairs,
// words per line): 1 MiB. A longer line is cut, never held whole.
constexpr size_t longestLine = size_t{1} << 20;

struct lineRead {
    bool lineFeed = false;  // a line feed ended the line (it is not in the line)
    bool cut = false;       // the line is longer than the limit: the rest is still unread
};

// Reads the next line of in into line, without its line feed, keeping at
// most limit bytes of it; how tells how it ended. False at the end of the
// input (or on a read error: in.bad()). After a cut line the next call
// goes on with the rest of that line.
bool readBoundedLine(std::istream& in, std::string& line, size_t limit, lineRead& how);

// The message for a line over longestLine: "NAME:LINE: line longer than
// 1048576 bytes" and a line feed.
std::string lineTooLong(const std::string& name, uint64_t line);

}  // namespace brantle

#include "base/boundedLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace brantle {
namespace {

// Every line the reader gives, as "text|lf" or "text|cut", until it ends.
std::vector<std::string> linesOf(const std::string& input, size_t limit) {
    std::istringstream in(input);
    std::vector<std::string> found;
    std::string line;
    lineRead how;
    while (readBoundedLine(in, line, limit, how)) {
        found.push_back(line + (how.cut ? "|cut" : how.lineFeed ? "|lf" : "|"));
        if (found.size() > 100) break;
    }
    EXPECT_FALSE(in.bad());
    return found;
}

using lines = std::vector<std::string>;

TEST(boundedLine, LinesUpToTheLimitAreWholeLongerOnesAreCut) {
    const std::string big(40000, 'b');  // more than one chunk of the reader
    const struct {
        std::string input;
        size_t limit;
        lines expected;
    } cases[] = {
        {"", 4, {}},
        {"\n", 4, {"|lf"}},
        {"\n\n", 4, {"|lf", "|lf"}},
        {"abcd\nxy", 4, {"abcd|lf", "xy|"}},
        {"abcd", 4, {"abcd|"}},
        {"abcde\nxy\n", 4, {"abcd|cut", "e|lf", "xy|lf"}},
        {std::string("a\0b\r\n", 5), 4, {std::string("a\0b\r|lf", 7)}},
        {big + "\n" + big, 50000, {big + "|lf", big + "|"}},
        {big + "\n", 40000, {big + "|lf"}},
        {big + "c\n", 40000, {big + "|cut", "c|lf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 10) + " / " + std::to_string(c.limit));
        EXPECT_EQ(linesOf(c.input, c.limit), c.expected);
    }
}

}  // namespace
}  // namespace brantle

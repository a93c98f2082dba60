/*
 * Checks the escaping of text for display: valid UTF-8 and tabs pass unchanged, while other
 * control bytes and each byte of an invalid sequence become \x and two capital hex digits.
 */
#include "base/printable.h"

#include <gtest/gtest.h>

namespace brantle {
namespace {

TEST(printable, EscapesControlBytesAndInvalidUTF8Only) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain words.txt", "plain words.txt"},
        {"tab\tstays", "tab\tstays"},
        {"bl\xc3\xa5" "b\xc3\xa6r \xe2\x82\xac \xf0\x9f\x98\x80", "bl\xc3\xa5" "b\xc3\xa6r \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"new\nline\r\x1b[2J", "new\\x0Aline\\x0D\\x1B[2J"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"latin1 \xe6\xf8", "latin1 \\xE6\\xF8"},
        {"cut \xe2\x82", "cut \\xE2\\x82"},
        {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
        {"beyond \xf4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.in;
    // The cast gives the null a character pointer type; the result is a readable placeholder.
    EXPECT_EQ(printable(static_cast<const char*>(nullptr)), "(null)");
}

}  // namespace
}  // namespace brantle

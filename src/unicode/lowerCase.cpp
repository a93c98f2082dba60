/*
 * Single code points are mapped by binary search in the generated table, and a text is mapped by
 * decoding each sequence strictly, mapping it and encoding it again, so its byte length may
 * change.
 */
#include "unicode/lowerCase.h"

#include <algorithm>

#include "unicode/utf8.h"

namespace brantle {

int32_t toLowerCodePoint(int32_t c) {
    if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
    if (c < 0x80) return c;
    const lowerCaseMapping* end = lowerCaseMappings + lowerCaseMappingCount;
    // The search needs the table in ascending order of from. It stops at the first entry not below
    // c, which may belong to a larger code point, hence the equality test.
    const lowerCaseMapping* m = std::lower_bound(lowerCaseMappings, end, c,
                                                 [](const lowerCaseMapping& e, int32_t x) { return e.from < x; });
    return m != end && m->from == c ? m->to : c;
}

std::string toLowerText(std::string_view text, textMode mode) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char b = text[i];
        if (mode == textMode::bytes || static_cast<unsigned char>(b) < 0x80) {
            out += (b >= 'A' && b <= 'Z') ? static_cast<char>(b + ('a' - 'A')) : b;
            ++i;
            continue;
        }
        int32_t c = 0;
        size_t length = 0;
        if (readSequence(text.data() + i, text.size() - i, c, length) != sequenceStatus::complete) {
            out += b;
            ++i;
            continue;
        }
        appendUTF8(out, toLowerCodePoint(c));
        i += length;
    }
    return out;
}

}  // namespace brantle

/*
 * Feeds small word lists as raw bytes to readWordListEntries and compares the form and lemma of
 * each entry, in order, with the expected pairs.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lemmatise/evaluation.h"

namespace brantle {
namespace {

// Evaluation must cut word lists exactly as training does, or it would judge
// other pairs than those the rules were trained on.
TEST(lemmatiseEvaluation, WordListColumnsAsTrainingCutsThem) {
    struct cutCase {
        const char* name;
        std::string bytes;
        const char* columns;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    // The column string says what each column holds, 1 for the full form and 2 for the lemma, so
    // "21" reads "walk\twalked" as the form walked with the lemma walk. A byte-order mark is
    // dropped only at the start of the file; on the second line it stays part of the form.
    const std::vector<cutCase> cases = {
        {"lemma trimmed", "walked\twalk \r\n", "12", {{"walked", "walk"}}},
        {"line-end carriage return not in the full form", "walk\twalked\r\n", "21", {{"walked", "walk"}}},
        {"full form otherwise kept", "walk\twalked \r\n", "21", {{"walked ", "walk"}}},
        {"byte-order mark of the file", "\xEF\xBB\xBFwalk\twalked\r\nx\t\xEF\xBB\xBFy\r\n", "21",
         {{"walked", "walk"}, {"\xEF\xBB\xBFy", "x"}}},
        {"no tab, no data line; no line feed, no line", "header\na\tb\nc\td", "12", {{"a", "b"}}},
    };
    for (const cutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<wordListEntry> entries;
        readWordListEntries(c.bytes, c.columns, entries);
        // Fatal, because the loop indexes the expected pairs by the entries' count.
        ASSERT_EQ(entries.size(), c.pairs.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(std::string(entries[i].form), c.pairs[i].first);
            EXPECT_EQ(std::string(entries[i].lemma), c.pairs[i].second);
        }
    }
}

}  // namespace
}  // namespace brantle

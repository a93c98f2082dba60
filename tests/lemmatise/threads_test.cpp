#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "brantle/lemmatiser.h"
#include "lemmatise/support.h"

namespace brantle {
namespace {

using testing::readFile;

class lemmatiseThreads : public testing::inTempDir {};

// Threads that share one rule set, each with a lemmatiser of its own or
// through the rule set itself, give exactly what one thread gives. The
// rules are trained on the bundled sample; the words are its full forms,
// some spoilt so that they are not UTF-8 or spell a character over-long.
// ctest label: threads
TEST_F(lemmatiseThreads, SharedRuleSetGivesTheSingleThreadedLemmas) {
    const std::string sample = std::string(BRANTLE_SOURCE_DIR) + "/data/en-sample.txt";
    ASSERT_EQ(run({BRANTLE_BINARY, "-i", sample, "-f", "sugar", "-c", "0", "-o", "rules", "-e", "en"}), 0) << err();
    const ruleSet rules = ruleSet::load("rules");
    ASSERT_GT(rules.ruleCount(), 100u);

    std::vector<std::string> words;
    const std::string list = readFile(sample);
    for (size_t at = 0, lf; (lf = list.find('\n', at)) != std::string::npos; at = lf + 1) {
        const std::string form = list.substr(at, list.find('\t', at) - at);
        words.push_back(form);
        if (words.size() % 7 == 0) words.push_back(form + "\xE9");
        if (words.size() % 11 == 0) words.push_back("\xE0\x81\xA1" + form);  // an over-long 'a'
    }
    ASSERT_GT(words.size(), 2000u);

    using answers = std::vector<std::vector<std::string>>;
    answers expected;
    {
        lemmatiser alone(rules);
        for (const std::string& w : words) {
            const std::vector<std::string_view>& l = alone.lemmatise(w);
            expected.emplace_back(l.begin(), l.end());
        }
    }

    constexpr size_t threadCount = 6;
    std::vector<answers> given(threadCount, answers(words.size()));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            lemmatiser own(rules);
            // Each thread starts elsewhere in the list, so they meet the same
            // rules at different times.
            for (size_t k = 0; k < words.size(); ++k) {
                const size_t i = (k + t * words.size() / threadCount) % words.size();
                if (t % 2 == 0) {
                    given[t][i] = rules.lemmatise(words[i]);
                } else {
                    const std::vector<std::string_view>& l = own.lemmatise(words[i]);
                    given[t][i].assign(l.begin(), l.end());
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t t = 0; t < threadCount; ++t) {
        for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(given[t][i], expected[i]) << "thread " << t << ": " << words[i];
    }
}

}  // namespace
}  // namespace brantle

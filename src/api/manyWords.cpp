// Lemmatising many words on threads (brantle::lemmatiseMany,
// include/brantle/lemmatiser.h).
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/threadStart.h"
#include "brantle/lemmatiser.h"

namespace brantle {

namespace {

// Below this many words a thread costs more than it saves.
constexpr size_t wordsPerThread = 256;

void lemmatiseBlock(const ruleSet& rules, bool backoff, const std::vector<std::string>& words,
                    const std::vector<std::string>& tags, size_t from, size_t to, lemmaLists& block) {
    lemmatiser lemmas(rules, backoff);
    block.counts.reserve(to - from);
    for (size_t i = from; i < to; ++i) {
        const std::vector<std::string_view>& found =
            tags.empty() ? lemmas.lemmatise(words[i]) : lemmas.lemmatise(words[i], wordContext{tags[i]});
        for (const std::string_view lemma : found) {
            block.text.append(lemma);
            block.ends.push_back(block.text.size());
        }
        block.counts.push_back(found.size());
    }
}

}  // namespace

lemmaLists lemmatiseMany(const ruleSet& rules, const std::vector<std::string>& words,
                         const std::vector<std::string>& tags, unsigned threads, bool backoff) {
    if (!tags.empty() && tags.size() != words.size())
        throw std::invalid_argument("lemmatiseMany: " + std::to_string(tags.size()) + " tags for " +
                                    std::to_string(words.size()) + " words");
    size_t count = threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    count = std::max<size_t>(1, std::min(count, words.size() / wordsPerThread));
    std::vector<lemmaLists> blocks(count);
    std::vector<std::exception_ptr> failures(count);
    std::vector<std::thread> workers;
    const auto run = [&](size_t k) {
        try {
            lemmatiseBlock(rules, backoff, words, tags, words.size() * k / count, words.size() * (k + 1) / count,
                           blocks[k]);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    try {
        for (size_t k = 1; k < count; ++k) workers.push_back(startThread(run, k));
    } catch (...) {
        for (std::thread& worker : workers) worker.join();  // they end before the refusal travels on
        throw;
    }
    run(0);
    for (std::thread& worker : workers) worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);

    // The blocks one after the other, as one list.
    lemmaLists all = std::move(blocks[0]);
    for (size_t k = 1; k < count; ++k) {
        const size_t shift = all.text.size();
        all.text.append(blocks[k].text);
        for (const size_t end : blocks[k].ends) all.ends.push_back(shift + end);
        all.counts.insert(all.counts.end(), blocks[k].counts.begin(), blocks[k].counts.end());
    }
    return all;
}

}  // namespace brantle

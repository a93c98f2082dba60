// A program of another project, built against brantle: it trains rules from
// pairs in memory, once from UTF-8 text and once from Latin-1 bytes, loads
// both rule sets, and lemmatises with each on two threads at once.
#include <brantle/lemmatiser.h>
#include <brantle/training.h>
#include <brantle/version.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Trains on the pairs; the rule file of cutoff 0 comes back as bytes.
brantle::ruleSet trained(const std::vector<std::pair<std::string, std::string>>& pairs) {
    brantle::trainingOptions options;
    options.cutoff = 0;
    return brantle::ruleSet::fromBytes(brantle::train(pairs, options).ruleFiles[0]);
}

}  // namespace

int main() {
    std::printf("brantle %s\n", BRANTLE_VERSION);
    const brantle::ruleSet utf8 = trained({{"walked", "walk"}, {"talked", "talk"}, {"häuser", "haus"},
                                           {"mäuser", "maus"}, {"cities", "city"}, {"flies", "fly"}});
    const brantle::ruleSet latin1 = trained({{"h\xE4user", "haus"}, {"m\xE4user", "maus"}, {"b\xE4ume", "baum"},
                                             {"r\xE4ume", "raum"}});
    std::printf("modes: %s %s\n", utf8.mode() == brantle::textMode::utf8 ? "utf8" : "bytes",
                latin1.mode() == brantle::textMode::utf8 ? "utf8" : "bytes");

    // Each thread has a lemmatiser of its own; they share the rule sets.
    std::vector<std::string> results(2);
    std::thread first([&] {
        brantle::lemmatiser lemmas(utf8);
        for (const char* word : {"jumped", "läuser", "babies"}) results[0] += std::string(lemmas.lemmatise(word)[0]) + " ";
    });
    std::thread second([&] {
        brantle::lemmatiser lemmas(latin1);
        results[1] = std::string(lemmas.lemmatise("l\xE4user")[0]) == "laus" ? "laus" : "?";
    });
    first.join();
    second.join();
    std::printf("utf8: %s\nlatin1: %s\n", results[0].c_str(), results[1].c_str());

    try {
        brantle::ruleSet::fromBytes("not a rule file");
    } catch (const brantle::error& e) {
        std::printf("error with exit status %d\n", e.exitStatus());
    }
    return 0;
}

#include "api/caseReading.h"

#include <string>
#include <vector>

namespace brantle {

casePolicy policyOf(capitals reading) {
    switch (reading) {
    case capitals::lower: return casePolicy::lower;
    case capitals::automatic: return casePolicy::automatic;
    default: return casePolicy::keep;
    }
}

caseSettings caseSettingsOf(const ruleSet& rules, capitals reading) {
    caseSettings settings;
    settings.policy = policyOf(reading);
    settings.mode = rules.mode();
    if (settings.policy == casePolicy::automatic) settings.capitalsAreLexical = rules.capitalsArePartOfWords();
    return settings;
}

lemmaSource lemmaSourceOf(lemmatiser& lemmas) {
    return [&lemmas](std::string_view word, std::vector<std::string>& out) {
        const std::vector<std::string_view>& found = lemmas.lemmatise(word);
        out.assign(found.begin(), found.end());
    };
}

taggedLemmaSource taggedLemmaSourceOf(lemmatiser& lemmas, capitals reading) {
    return [&lemmas, reading](std::string_view word, std::string_view upos, bool sentenceStart,
                              std::vector<std::string>& out) {
        const std::vector<std::string_view>& found = lemmas.lemmatise(word, wordContext{upos, sentenceStart, reading});
        out.assign(found.begin(), found.end());
    };
}

}  // namespace brantle

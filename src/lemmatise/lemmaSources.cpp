/*
 * Wraps a chooser as a callback from word to lemmas, and builds case settings, scanning the rules
 * for capitals only under the automatic policy.
 */
#include "lemmatise/lemmaSources.h"

namespace brantle {

lemmaSource sourceOf(lemmaChooser& chooser) {
    return [&chooser](std::string_view word, std::vector<std::string>& lemmas) {
        chooser.lemmatise(word);
        // Clears the vector first, so a word without lemmas leaves it empty.
        chooser.copyLemmas(lemmas);
    };
}

caseSettings caseSettingsFor(const indexedRules& rules, casePolicy policy, textMode mode) {
    caseSettings settings;
    settings.policy = policy;
    settings.mode = mode;
    if (policy == casePolicy::automatic) {
        const ruleFile& file = rules.rules();
        // The rules' own mode, which may differ from the words' mode.
        capitalEvidence evidence(rules.mode());
        for (size_t i = 0; i < file.size(); ++i) evidence.addRule(file.pattern(i), file.replacement(i));
        settings.capitalsAreLexical = evidence.capitalsAreLexical();
    }
    return settings;
}

}  // namespace brantle

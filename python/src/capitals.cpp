#include "capitals.h"

#include <string>

#include "lemmatise/ruleFile.h"
#include "text/casePolicy.h"

namespace brantle::python {

bool rulesTreatCapitalsAsLexical(const ruleSet& rules) {
    // A tagged model reads capitals as its training text showed them.
    if (rules.tagged()) return false;
    // The rule set keeps its rules indexed for lemmatising; their texts are
    // read again from its bytes, which loaded once already.
    ruleFile file;
    std::string error;
    if (!file.parse(rules.bytes(), error))
        throw brantle::error(brantle::errorKind::format, "brantle-lemmatise: " + error + "\n");
    capitalEvidence evidence(rules.mode());
    for (size_t i = 0; i < file.size(); ++i) evidence.addRule(file.pattern(i), file.replacement(i));
    return evidence.capitalsAreLexical();
}

}  // namespace brantle::python

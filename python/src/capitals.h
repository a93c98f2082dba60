#pragma once
#include "brantle/lemmatiser.h"

namespace brantle::python {

// Whether the rules treat capitals as part of the words (German nouns), as
// the automatic case policy asks: capitalEvidence over every rule.
bool rulesTreatCapitalsAsLexical(const ruleSet& rules);

}  // namespace brantle::python

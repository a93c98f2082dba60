#pragma once
// The public API's readings of capitals as the text subsystem's case
// policies, and its lemmatiser as the lemma sources of that subsystem.
#include "brantle/lemmatiser.h"
#include "text/casePolicy.h"
#include "text/lemmaSource.h"

namespace brantle {

casePolicy policyOf(capitals reading);

// The case settings for lemmatising with rules under a reading, with what
// the rules show about capitals.
caseSettings caseSettingsOf(const ruleSet& rules, capitals reading);

// The lemmas of a lemmatiser, which must outlive the source.
lemmaSource lemmaSourceOf(lemmatiser& lemmas);
// A tagged model's lemmas in their place in the text; the model reads
// capitals itself, as reading asks.
taggedLemmaSource taggedLemmaSourceOf(lemmatiser& lemmas, capitals reading);

}  // namespace brantle

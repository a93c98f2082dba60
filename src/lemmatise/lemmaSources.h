#pragma once
#include "lemmatise/indexedRules.h"
#include "lemmatise/lemmaChoice.h"
#include "text/casePolicy.h"
#include "text/lemmaSource.h"

namespace brantle {

// The lemmas of a chooser as a lemma source for the text, CoNLL-U and case
// modules. The chooser must outlive the source.
lemmaSource sourceOf(lemmaChooser& chooser);

// The case settings for a rule file under a policy, with what the file's
// rules show about capitals, for words read in mode.
caseSettings caseSettingsFor(const indexedRules& rules, casePolicy policy, textMode mode);

}  // namespace brantle

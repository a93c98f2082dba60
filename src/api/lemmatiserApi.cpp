// The library's lemmatiser (include/brantle/lemmatiser.h) over the
// lemmatise subsystem.
#include "brantle/lemmatiser.h"

#include <utility>

#include "lemmatise/indexedRules.h"
#include "lemmatise/lemmaChoice.h"
#include "lemmatise/meld.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/treeWalker.h"

namespace brantle {

namespace {

// Load failures end brantle-lemmatise with status 2.
[[noreturn]] void refuse(const std::string& message) { throw error("brantle-lemmatise: " + message + "\n", 2); }

}  // namespace

// Holds the index built from a rule file that is moved in. It is kept const behind a shared
// pointer, so that a rule set and the lemmatisers made from it use one index.
struct ruleSet::loaded {
    explicit loaded(ruleFile file) : index(std::move(file)) {}
    indexedRules index;
};

ruleSet::ruleSet(std::shared_ptr<const loaded> rules) : rules_(std::move(rules)) {}

ruleSet ruleSet::load(const std::string& path) {
    ruleFile file;
    std::string message;
    if (!file.load(path, message)) refuse(message);
    return ruleSet(std::make_shared<const loaded>(std::move(file)));
}

ruleSet ruleSet::fromBytes(std::string_view bytes, const std::string& name) {
    ruleFile file;
    std::string message;
    // A name such as "x" puts "x: " before the message; an empty one leaves out the colon as well.
    if (!file.parse(bytes, message))
        refuse((name.empty() ? std::string() : name + ": ") + "not a valid compact rule file: " + message);
    return ruleSet(std::make_shared<const loaded>(std::move(file)));
}

textMode ruleSet::mode() const { return rules_->index.mode(); }
size_t ruleSet::ruleCount() const { return rules_->index.rules().size(); }
size_t ruleSet::treeCount() const { return rules_->index.rules().roots().size(); }
const std::string& ruleSet::bytes() const { return rules_->index.rules().bytes(); }

namespace {

lemmaOptions withBackoff(bool backoff) {
    lemmaOptions options;
    options.backoff = backoff;
    return options;
}

}  // namespace

// Makes a walker and a chooser for this one call and copies the lemmas into strings, since the
// chooser is gone after the return. The lemmatiser class keeps both between words instead.
std::vector<std::string> ruleSet::lemmatise(std::string_view word, bool backoff) const {
    treeWalker walker(rules_->index);
    lemmaChooser chooser(walker, withBackoff(backoff));
    const size_t n = chooser.lemmatise(word);
    std::vector<std::string> lemmas;
    lemmas.reserve(n);
    for (size_t k = 0; k < n; ++k) lemmas.emplace_back(chooser.lemma(k));
    return lemmas;
}

// The order of the members matters: the walker is made from the index that rules keeps alive, and
// the chooser from the walker, so each must be declared after what it uses.
struct lemmatiser::state {
    // The parameter r has been moved from by the time the walker is made, so the index is reached
    // through the member rules.
    state(std::shared_ptr<const ruleSet::loaded> r, bool backoff)
        : rules(std::move(r)), walker(rules->index), chooser(walker, withBackoff(backoff)) {}
    std::shared_ptr<const ruleSet::loaded> rules;
    treeWalker walker;
    lemmaChooser chooser;
    std::vector<std::string_view> lemmas;
};

// The state takes its own share of the loaded rules, so the lemmatiser may outlive the rule set it
// was made from.
lemmatiser::lemmatiser(const ruleSet& rules, bool backoff) : state_(std::make_unique<state>(rules.rules_, backoff)) {}
lemmatiser::~lemmatiser() = default;
lemmatiser::lemmatiser(lemmatiser&&) noexcept = default;
lemmatiser& lemmatiser::operator=(lemmatiser&&) noexcept = default;

// The returned vector belongs to the state, and the next call clears and refills it, so a caller
// copies what it needs for longer.
const std::vector<std::string_view>& lemmatiser::lemmatise(std::string_view word) {
    const size_t n = state_->chooser.lemmatise(word);
    state_->lemmas.clear();
    for (size_t k = 0; k < n; ++k) state_->lemmas.push_back(state_->chooser.lemma(k));
    return state_->lemmas;
}

std::string meld(const ruleSet& first, const ruleSet& second) {
    std::string bytes;
    std::string message;
    if (!meldRules(first.rules_->index.rules(), second.rules_->index.rules(), bytes, message))
        throw error("rulemeld: " + message + "\n", 2);
    return bytes;
}

}  // namespace brantle

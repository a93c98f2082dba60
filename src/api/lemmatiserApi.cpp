// The library's lemmatiser (include/brantle/lemmatiser.h) over the
// lemmatise subsystem.
#include "brantle/lemmatiser.h"

#include <mutex>
#include <optional>
#include <utility>

#include "api/caseReading.h"
#include "lemmatise/indexedRules.h"
#include "lemmatise/lemmaChoice.h"
#include "lemmatise/lemmaSources.h"
#include "lemmatise/meld.h"
#include "lemmatise/modelLemmatiser.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/taggedModel.h"
#include "lemmatise/treeWalker.h"
#include "text/casePolicy.h"
#include "unicode/lowerCase.h"

namespace brantle {

namespace {

// Load failures end brantle-lemmatise with status 2.
[[noreturn]] void refuse(errorKind kind, const std::string& message) {
    throw error(kind, "brantle-lemmatise: " + message + "\n");
}

}  // namespace

// A plain rule file, or a tagged model.
struct ruleSet::loaded {
    std::optional<indexedRules> index;
    std::optional<taggedModel> model;
    const indexedRules& general() const { return model ? model->general() : *index; }

    // What the rules show about capitals, worked out when first asked.
    mutable std::once_flag capitalsRead;
    mutable bool capitalsArePartOfWords = false;
};

ruleSet::ruleSet(std::shared_ptr<const loaded> rules) : rules_(std::move(rules)) {}

ruleSet ruleSet::load(const std::string& path) {
    std::string bytes;
    std::string message;
    if (!readWholeFile(path, bytes, message)) refuse(errorKind::input, message);
    return fromOwnedBytes(std::move(bytes), path);
}

ruleSet ruleSet::fromBytes(std::string_view bytes, const std::string& name) {
    return fromOwnedBytes(std::string(bytes), name);
}

ruleSet ruleSet::fromOwnedBytes(std::string&& bytes, const std::string& name) {
    auto rules = std::make_shared<loaded>();
    std::string message;
    const std::string named = name.empty() ? std::string() : name + ": ";
    if (isTaggedModel(bytes)) {
        rules->model.emplace();
        if (!rules->model->adopt(std::move(bytes), message))
            refuse(errorKind::format, named + "not a valid model file: " + message);
    } else {
        ruleFile file;
        if (!file.adopt(std::move(bytes), message))
            refuse(errorKind::format, named + "not a valid compact rule file: " + message);
        rules->index.emplace(std::move(file));
    }
    return ruleSet(std::move(rules));
}

textMode ruleSet::mode() const { return rules_->general().mode(); }
size_t ruleSet::ruleCount() const { return rules_->model ? rules_->model->ruleCount() : rules_->index->rules().size(); }
size_t ruleSet::treeCount() const {
    return rules_->model ? rules_->model->treeCount() : rules_->index->rules().roots().size();
}
const std::string& ruleSet::bytes() const {
    return rules_->model ? rules_->model->bytes() : rules_->index->rules().bytes();
}
bool ruleSet::capitalsArePartOfWords() const {
    // A tagged model reads capitals as its training text showed them.
    if (rules_->model) return false;
    std::call_once(rules_->capitalsRead, [this] {
        rules_->capitalsArePartOfWords =
            caseSettingsFor(*rules_->index, casePolicy::automatic, rules_->index->mode()).capitalsAreLexical;
    });
    return rules_->capitalsArePartOfWords;
}
bool ruleSet::tagged() const { return rules_->model.has_value(); }
std::vector<std::string> ruleSet::tags() const {
    std::vector<std::string> tags;
    if (rules_->model)
        for (size_t k = 0; k + 1 < rules_->model->treeCount(); ++k) tags.push_back(rules_->model->treeTag(k));
    return tags;
}

namespace {

lemmaOptions withBackoff(bool backoff) {
    lemmaOptions options;
    options.backoff = backoff;
    return options;
}

}  // namespace

struct lemmatiser::state {
    state(std::shared_ptr<const ruleSet::loaded> r, bool backoff) : rules(std::move(r)) {
        if (rules->model) {
            model.emplace(*rules->model, withBackoff(backoff));
        } else {
            walker.emplace(*rules->index);
            chooser.emplace(*walker, withBackoff(backoff));
        }
    }
    const std::vector<std::string_view>& plain(std::string_view word) {
        const size_t n = chooser->lemmatise(word);
        lemmas.clear();
        for (size_t k = 0; k < n; ++k) lemmas.push_back(chooser->lemma(k));
        return lemmas;
    }
    const std::vector<std::string_view>& inContext(std::string_view word, const wordContext& context) {
        if (model) {
            const size_t n = model->lemmatise(word, context.upos, context.sentenceStart, policyOf(context.reading));
            lemmas.clear();
            for (size_t k = 0; k < n; ++k) lemmas.push_back(model->lemma(k));
            return lemmas;
        }
        if (context.reading == capitals::keep) return plain(word);
        // The case policy works on lemma lists of its own.
        if (!cased) {
            const caseSettings settings = caseSettingsFor(*rules->index, policyOf(context.reading), rules->index->mode());
            cased.emplace(sourceOf(*chooser), settings);
        }
        (*cased)(word, context.sentenceStart, owned);
        lemmas.assign(owned.begin(), owned.end());
        return lemmas;
    }

    std::shared_ptr<const ruleSet::loaded> rules;
    std::optional<treeWalker> walker;
    std::optional<lemmaChooser> chooser;
    std::optional<modelLemmatiser> model;
    std::optional<casedLemmas> cased;
    std::vector<std::string> owned;
    std::vector<std::string_view> lemmas;
};

std::vector<std::string> ruleSet::lemmatise(std::string_view word, bool backoff) const {
    return lemmatise(word, wordContext{}, backoff);
}

std::vector<std::string> ruleSet::lemmatise(std::string_view word, const wordContext& context, bool backoff) const {
    lemmatiser lemmas(*this, backoff);
    const std::vector<std::string_view>& found = lemmas.lemmatise(word, context);
    return std::vector<std::string>(found.begin(), found.end());
}

// The state takes its own share of the loaded rules, so the lemmatiser may outlive the rule set it
// was made from.
lemmatiser::lemmatiser(const ruleSet& rules, bool backoff) : state_(std::make_unique<state>(rules.rules_, backoff)) {}
lemmatiser::~lemmatiser() = default;
lemmatiser::lemmatiser(lemmatiser&&) noexcept = default;
lemmatiser& lemmatiser::operator=(lemmatiser&&) noexcept = default;

const std::vector<std::string_view>& lemmatiser::lemmatise(std::string_view word) {
    return state_->model ? state_->inContext(word, wordContext{}) : state_->plain(word);
}

const std::vector<std::string_view>& lemmatiser::lemmatise(std::string_view word, const wordContext& context) {
    return state_->inContext(word, context);
}

std::string meld(const ruleSet& first, const ruleSet& second) {
    if (first.rules_->model || second.rules_->model)
        throw error(errorKind::format, "rulemeld: a tagged model cannot be combined with other rules\n");
    std::string bytes;
    std::string message;
    if (!meldRules(first.rules_->index->rules(), second.rules_->index->rules(), bytes, message))
        throw error(errorKind::format, "rulemeld: " + message + "\n");
    return bytes;
}

}  // namespace brantle

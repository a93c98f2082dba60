#include "run/conlluTraining.h"

#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "base/boundedLine.h"
#include "brantle/lemmatiser.h"
#include "lemmatise/taggedModel.h"
#include "text/casePolicy.h"
#include "text/conllu.h"
#include "unicode/lowerCase.h"

namespace brantle {

namespace {

using pairList = std::vector<std::pair<std::string, std::string>>;

// Distinct pairs in the order first seen.
class pairCollector {
public:
    void add(const std::string& form, const std::string& lemma) {
        if (seen_.emplace(form, lemma).second) pairs_.emplace_back(form, lemma);
    }
    const pairList& pairs() const { return pairs_; }

private:
    std::set<std::pair<std::string, std::string>> seen_;
    pairList pairs_;
};

// How the lemma of a word of a capital shape was written.
modelCase readingOf(capitalShape shape, std::string_view lemma) {
    switch (caseOfWord(lemma, textMode::utf8)) {
    case wordCase::noCapitals:
        return modelCase::lower;
    case wordCase::capitalised:
        return shape == capitalShape::capitals ? modelCase::title : modelCase::keep;
    default:
        return modelCase::keep;
    }
}

// For every tag (and "_" for all words), the reading most words of each
// capital shape had; equal counts go to keep, then lower. known: whether a
// form is one the model will know (of the text or the word list).
std::vector<modelParts::caseReading> caseReadings(const std::vector<treebankToken>& tokens, bool upos,
                                                  const std::function<bool(const std::string&)>& known) {
    std::map<std::string, std::array<std::array<uint64_t, 3>, 8>> counts;
    for (const treebankToken& t : tokens) {
        const capitalShape shape = shapeOf(t.form, t.sentenceStart, textMode::utf8);
        if (shape == capitalShape::none) continue;
        const bool isKnown = known(toLowerText(t.form, textMode::utf8)) ||
                             (shape == capitalShape::capitals && known(titleCase(t.form, textMode::utf8)));
        const size_t r = static_cast<size_t>(readingOf(shape, t.lemma));
        const size_t row = static_cast<size_t>(shape) + (isKnown ? 0 : 4);
        ++counts["_"][row][r];
        if (upos) ++counts[t.upos][row][r];
    }
    std::vector<modelParts::caseReading> rows;
    for (const auto& [tag, byShape] : counts) {
        for (size_t s = 1; s < 8; ++s) {
            const std::array<uint64_t, 3>& c = byShape[s];
            if (c[0] + c[1] + c[2] == 0) continue;
            size_t best = 0;
            for (size_t r = 1; r < 3; ++r)
                if (c[r] > c[best]) best = r;
            rows.push_back(
                {tag, shapeName(static_cast<capitalShape>(s & 3), s < 4), readingName(static_cast<modelCase>(best))});
        }
    }
    return rows;
}

// form -> tag -> lemma -> times
using formCounts = std::map<std::string, std::map<std::string, std::map<std::string, uint64_t>>>;

// The (form, tag) pairs seen once whose form the text also has with other
// tags: they stand for the words of a tag that the text never showed with
// it, whose lemma comes either from the other tags or from the tag's tree.
std::map<std::string, pairList> probesByTag(const formCounts& forms) {
    std::map<std::string, pairList> probes;
    for (const auto& [form, tags] : forms) {
        if (tags.size() < 2) continue;
        for (const auto& [tag, lemmas] : tags)
            if (lemmas.size() == 1 && lemmas.begin()->second == 1) probes[tag].emplace_back(form, lemmas.begin()->first);
    }
    return probes;
}

// The most frequent lemma of form with tags other than tag.
std::string otherTagsLemma(const formCounts& forms, const std::string& form, const std::string& tag) {
    std::map<std::string, uint64_t> others;
    for (const auto& [otherTag, lemmas] : forms.at(form))
        if (otherTag != tag)
            for (const auto& [lemma, times] : lemmas) others[lemma] += times;
    auto best = others.begin();
    for (auto o = others.begin(); o != others.end(); ++o)
        if (o->second > best->second) best = o;
    return best->first;
}

}  // namespace

void readTreebank(const std::string& path, std::vector<treebankToken>& tokens) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw error(errorKind::input, "cannot read the CoNLL-U file " + path + "\n");
    conlluReader reader(in);
    while (reader.next()) {
        const std::string at = path + ":" + std::to_string(reader.lineNumber()) + ": ";
        if (reader.kind() == conlluLineKind::malformed) throw error(errorKind::format, at + reader.problem() + "\n");
        const conlluColumns& columns = reader.columns();
        if (reader.kind() != conlluLineKind::word || columns[2] == "_") continue;
        tokens.push_back({std::string(columns[1]), std::string(columns[2]), std::string(columns[3]),
                          reader.sentenceStart()});
    }
    if (reader.cut()) throw error(errorKind::format, lineTooLong(path, reader.lineNumber()));
    if (in.bad()) throw error(errorKind::input, "cannot read the CoNLL-U file " + path + ": read error\n");
}

trainedModel trainTaggedModel(const std::vector<treebankToken>& tokens, const modelTraining& settings) {
    trainedModel result;
    pairCollector general;
    std::map<std::string, pairCollector> byTag;
    std::map<std::tuple<std::string, std::string, std::string>, uint64_t> counts;
    std::set<std::string> forms;
    for (const treebankToken& t : tokens) {
        const std::string& tag = settings.upos ? t.upos : std::string("_");
        general.add(t.form, t.lemma);
        if (settings.upos && tag != "_") byTag[tag].add(t.form, t.lemma);
        ++counts[{t.form, tag, t.lemma}];
        forms.insert(t.form);
    }
    result.pairs = general.pairs().size();
    if (general.pairs().empty()) throw error(errorKind::format, "the CoNLL-U files hold no word line with a lemma\n");

    const size_t cutoffs = static_cast<size_t>(settings.trees.cutoff) + 1;
    std::vector<modelParts> parts(cutoffs);
    auto trainTree = [&](const pairList& pairs) {
        trainingResult trained = train(pairs, settings.trees);
        result.warnings += trained.warnings;
        return trained.ruleFiles;
    };
    const std::vector<std::string> generalFiles = trainTree(general.pairs());
    for (size_t c = 0; c < cutoffs; ++c) parts[c].general = generalFiles[c];
    for (const auto& [tag, pairs] : byTag) {
        if (pairs.pairs().size() < settings.minTagPairs) continue;
        ++result.tagTrees;
        const std::vector<std::string> files = trainTree(pairs.pairs());
        for (size_t c = 0; c < cutoffs; ++c) parts[c].trees.push_back({tag, files[c]});
    }

    std::vector<modelParts::count> lexicon;
    for (const auto& [key, times] : counts)
        lexicon.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), times});
    std::vector<std::pair<std::string, std::string>> listed;
    std::set<std::pair<std::string, std::string>> listedSeen;
    for (const auto& [form, lemma] : settings.lexicon)
        if (!forms.count(form) && listedSeen.emplace(form, lemma).second) listed.emplace_back(form, lemma);
    result.listed = listed.size();
    // A tag takes the lemmas of other tags for its unseen words when, on its
    // probes, they are right more often than its tree trained without them.
    formCounts byForm;
    for (const auto& [key, times] : counts) byForm[std::get<0>(key)][std::get<1>(key)][std::get<2>(key)] += times;
    std::vector<std::string> otherTags;
    for (const auto& [tag, probes] : probesByTag(byForm)) {
        std::set<std::pair<std::string, std::string>> probed(probes.begin(), probes.end());
        std::optional<ruleSet> heldOut;
        const auto own = byTag.find(tag);
        if (own != byTag.end() && own->second.pairs().size() >= settings.minTagPairs) {
            pairList rest;
            for (const auto& pair : own->second.pairs())
                if (!probed.count(pair)) rest.push_back(pair);
            if (!rest.empty()) {
                trainingOptions once = settings.trees;
                once.cutoff = 0;
                heldOut = ruleSet::fromBytes(train(rest, once).ruleFiles[0]);
            }
        }
        long score = 0;
        for (const auto& [form, lemma] : probes) {
            const bool fromOthers = otherTagsLemma(byForm, form, tag) == lemma;
            const std::vector<std::string> treeLemmas = heldOut ? heldOut->lemmatise(form) : std::vector<std::string>();
            const bool fromTree = !treeLemmas.empty() && treeLemmas[0] == lemma;
            score += static_cast<long>(fromOthers) - static_cast<long>(fromTree);
        }
        if (score > 0) otherTags.push_back(tag);
    }
    std::set<std::string> listedForms;
    for (const auto& [form, lemma] : listed) listedForms.insert(form);
    const std::vector<modelParts::caseReading> cases = caseReadings(
        tokens, settings.upos, [&](const std::string& form) { return forms.count(form) || listedForms.count(form); });
    for (modelParts& p : parts) {
        p.lexicon = lexicon;
        p.wordList = listed;
        p.cases = cases;
        p.otherTags = otherTags;
        result.files.push_back(writeTaggedModel(std::move(p)));
    }
    return result;
}

}  // namespace brantle

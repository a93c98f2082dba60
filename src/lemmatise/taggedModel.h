#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "brantle/textMode.h"
#include "lemmatise/indexedRules.h"

namespace brantle {

// A model trained from tagged running text (CoNLL-U): a rule tree for each
// UPOS tag that had enough training pairs, a general tree, how often each
// (form, UPOS, lemma) occurred, optionally a word list consulted for forms
// the text never showed, and how capitals of a tag's words were lemmatised.
//
// The file is a text header followed by the sections it lists:
//
//   brantle-model 1
//   general BYTES            the general tree, a compact rule file
//   tree UPOS BYTES          a tag's tree, a compact rule file (any number)
//   lexicon BYTES            lines "form TAB UPOS TAB lemma TAB count", sorted
//   wordlist BYTES           lines "form TAB lemma", sorted by form (may be absent)
//   cases BYTES              lines "UPOS TAB shape TAB reading"
//   othertags BYTES          lines "UPOS" (may be absent)
//   end
//
// each header line ending in a line feed, BYTES the section's length in
// decimal; the sections follow "end\n" in header order, back to back. The
// UPOS "_" stands for words without a tag. Shapes are "start" (capitalised,
// first word of a sentence), "inside" (capitalised, inside a sentence) and
// "capitals" (two or more capitals, no small letter), each followed by
// "othertags" lists the tags whose words the text never showed with the tag
// take the lemmas the text gave the form with other tags (the training text
// showed that they mostly share them). Shapes are followed by
// "-unknown" for words whose reading in small letters (or in title case) is
// not a form the model knows; readings are "keep", "lower" and "title". The two kinds of file are told apart by the header's
// first line: a compact rule file beginning with those bytes would have to
// be nearly 2 GB long with a first record of that text.
struct modelParts {
    struct tree {
        std::string upos;
        std::string rules;
    };
    struct count {
        std::string form, upos, lemma;
        uint64_t times = 0;
    };
    std::string general;
    std::vector<tree> trees;        // by UPOS, in the order written
    std::vector<count> lexicon;     // written sorted by form, UPOS, count (most first), lemma
    std::vector<std::pair<std::string, std::string>> wordList;  // form, lemma; written sorted by form,
                                                                 // a form's lemmas in the order given
    struct caseReading {
        std::string upos, shape, reading;
    };
    std::vector<caseReading> cases;
    std::vector<std::string> otherTags;
};

// True when bytes begin as a model file does.
bool isTaggedModel(std::string_view bytes);

// The bytes of a model file; the lexicon is sorted as the file wants it.
std::string writeTaggedModel(modelParts parts);

// How the capitals of a word are read before its lemma is looked up.
enum class modelCase : uint8_t { keep, lower, title };
// Its name in a model file: "keep", "lower" or "title".
const char* readingName(modelCase reading);
// The case shape of a word as the model sorts words; none for words without
// capitals and for mixtures.
enum class capitalShape : uint8_t { none, start, inside, capitals };
capitalShape shapeOf(std::string_view word, bool sentenceStart, textMode mode);
// The name of a shape in a model file; known: the word's other readings are
// known forms.
std::string shapeName(capitalShape shape, bool known);

// A loaded model; it never changes, so any number of threads may lemmatise
// with it, each through a modelLemmatiser of its own.
class taggedModel {
public:
    // Parses a model file; false with a message naming the problem (and the
    // section it is in) when it is not a valid one.
    bool parse(std::string_view bytes, std::string& error) { return adopt(std::string(bytes), error); }
    // The same, keeping the bytes without a copy.
    bool adopt(std::string&& bytes, std::string& error);

    textMode mode() const { return general_->mode(); }
    const indexedRules& general() const { return *general_; }
    // The tree of a tag, or null when the tag has none.
    const indexedRules* treeOf(std::string_view upos) const;
    // The place in trees() of the tree of a tag: 0 (the general tree) when
    // the tag has none of its own.
    size_t treeIndexOf(std::string_view upos) const;
    // Every tree: the general one first, then those of the tags.
    std::vector<const indexedRules*> trees() const;
    // The tag of the k-th tree of a tag (trees()[k + 1]).
    const std::string& treeTag(size_t k) const { return trees_[k].first; }
    size_t ruleCount() const;
    size_t treeCount() const;

    // The lemmas the training text gave form with the tag (most frequent
    // first, those seen less than a hundredth as often as the first left
    // out), or with any tag when upos is empty; empty when it never had it.
    using lemmaList = std::span<const std::string_view>;
    lemmaList seen(std::string_view form, std::string_view upos) const;
    // The lemmas the word list gives form; empty when it has none.
    lemmaList listed(std::string_view form) const;
    // Whether words of the tag that the text never showed with it take the
    // lemmas it gave the form with other tags.
    bool usesOtherTags(std::string_view upos) const;
    // Whether the training text had tags (a model trained without them
    // takes words with a tag as words without one).
    bool hasTags() const { return hasTags_; }
    // Whether the training text or the word list has form.
    bool knows(std::string_view form) const { return !seen(form, {}).empty() || !listed(form).empty(); }
    // How a word of a tag and shape is read (known: whether its reading in
    // small letters or title case is a known form); for an unknown tag, as
    // words without a tag are.
    modelCase readingOf(std::string_view upos, capitalShape shape, bool known) const;

    const std::string& bytes() const { return bytes_; }

private:
    struct keyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class T>
    using table = std::unordered_map<std::string, T, keyHash, std::equal_to<>>;
    // A stretch of lemmas_.
    struct range {
        uint32_t first = 0, last = 0;
    };
    // What the training text showed of a form: its lemmas with each tag
    // (tags_[tags.first .. tags.last]) and over all tags. The views point into
    // bytes_; forms_ is sorted by form.
    struct formEntry {
        std::string_view form;
        range tags;
        range all;
    };
    struct tagEntry {
        std::string_view upos;
        range lemmas;
    };
    struct listEntry {
        std::string_view form;
        range lemmas;
    };
    bool readLexicon(std::string_view content, std::string& error);
    bool readWordList(std::string_view content, std::string& error);
    lemmaList lemmasOf(range r) const { return lemmaList(lemmas_.data() + r.first, r.last - r.first); }

    std::string bytes_;
    std::unique_ptr<indexedRules> general_;
    std::vector<std::pair<std::string, std::unique_ptr<indexedRules>>> trees_;
    std::vector<std::string_view> lemmas_;
    std::vector<formEntry> forms_;
    std::vector<tagEntry> tags_;
    std::vector<listEntry> wordList_;  // sorted by form
    // By UPOS, the reading of each capitalShape, for known words and (4 on)
    // for unknown ones.
    table<std::array<modelCase, 8>> cases_;
    table<bool> otherTags_;
    bool hasTags_ = false;
};

}  // namespace brantle

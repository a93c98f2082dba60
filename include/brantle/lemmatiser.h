#pragma once
// Lemmatising with compact rule files, as brantle-lemmatise does, and
// combining rule files, as rulemeld does.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brantle/error.h"
#include "brantle/textMode.h"

namespace brantle {

// How the capitals of a word are read before it is lemmatised: as they are;
// lower-cased; or automatically, as brantle-lemmatise --case=auto reads
// running text (a capitalised word at the start of a sentence and a word in
// capitals are read as the rules or, for a tagged model, as its training
// text shows words of the kind were lemmatised).
enum class capitals : unsigned char { keep, lower, automatic };

// What is known of a word's place in a text.
struct wordContext {
    std::string_view upos;       // its UPOS tag; empty or "_" when not known
    bool sentenceStart = false;  // the first word of its sentence
    capitals reading = capitals::keep;
};

// A compact rule file (written by brantle or rulemeld), or a tagged model
// (written by brantle-train --conllu: a tree per UPOS tag, a general tree and
// the lemma counts of the forms of its training text), loaded and indexed.
// It never changes once loaded: copies share it, and any number of threads
// may lemmatise with one rule set at the same time.
class ruleSet {
public:
    // Reads and loads the rule file or model at path. Throws brantle::error
    // with the message brantle-lemmatise prints when it cannot read the file
    // or the file is not a valid rule file or model (the message names the
    // path and the offending record's byte offset or section), and exit
    // status 2.
    static ruleSet load(const std::string& path);
    // Loads a rule file from its bytes; errors as with load, the message
    // naming the file as name (left out when name is empty).
    static ruleSet fromBytes(std::string_view bytes, const std::string& name = {});

    // The text mode the rules were trained in: bytes when some rule is not
    // valid UTF-8.
    textMode mode() const;
    // The number of rules (tree nodes), as brantle-lemmatise -e reports it.
    size_t ruleCount() const;
    // The number of trees; a file made by rulemeld holds several, a tagged
    // model one for each tag and the general one.
    size_t treeCount() const;
    // Whether this is a tagged model, and the tags that have trees of their own.
    bool tagged() const;
    std::vector<std::string> tags() const;
    // The file's bytes as loaded.
    const std::string& bytes() const;

    // The lemmas of word (a NUL byte ends it): one from each tree, distinct,
    // in tree order. Words are read in the rule set's mode; a word that is
    // not valid UTF-8 is read byte by byte. An empty lemma (a rule that
    // strips the whole word) is replaced by the word, as brantle-lemmatise
    // does, unless backoff is false. Safe to call from several threads; a
    // lemmatiser per thread is faster.
    std::vector<std::string> lemmatise(std::string_view word, bool backoff = true) const;
    // The lemmas of word in a context. A tagged model gives the lemmas its
    // training text gave the form with the tag, most frequent first (with
    // any tag when the tag is not known or the text never had the form with
    // it), and for other forms the lemma of the tag's tree. A plain rule
    // file uses the context's reading of capitals only.
    std::vector<std::string> lemmatise(std::string_view word, const wordContext& context, bool backoff = true) const;

private:
    struct loaded;
    explicit ruleSet(std::shared_ptr<const loaded> rules);
    // fromBytes, keeping the bytes without a copy.
    static ruleSet fromOwnedBytes(std::string&& bytes, const std::string& name);
    std::shared_ptr<const loaded> rules_;

    friend class lemmatiser;
    friend std::string meld(const ruleSet& first, const ruleSet& second);
};

// Lemmatises with a rule set, one word at a time, reusing its buffers: once
// warm it allocates nothing per word. Not to be shared between threads; give
// each thread its own (they may share the rule set).
class lemmatiser {
public:
    // Keeps the rule set alive as long as the lemmatiser lives. A
    // lemmatiser that was moved from may only be assigned to or destroyed.
    // backoff: as for ruleSet::lemmatise.
    explicit lemmatiser(const ruleSet& rules, bool backoff = true);
    ~lemmatiser();
    lemmatiser(lemmatiser&&) noexcept;
    lemmatiser& operator=(lemmatiser&&) noexcept;
    lemmatiser(const lemmatiser&) = delete;
    lemmatiser& operator=(const lemmatiser&) = delete;

    // The lemmas of word, as ruleSet::lemmatise gives them. The views stay
    // valid until the next call.
    const std::vector<std::string_view>& lemmatise(std::string_view word);
    // The lemmas of word in a context, as ruleSet::lemmatise gives them.
    const std::vector<std::string_view>& lemmatise(std::string_view word, const wordContext& context);

private:
    struct state;
    std::unique_ptr<state> state_;
};

// The bytes of the rule file that rulemeld writes for first and second: the
// trees of first followed by those of second, so that it gives for every
// word the lemmas of first and then those of second, each once. Throws
// brantle::error with rulemeld's message and exit status 2 when the result
// would be too large for the file's offsets.
std::string meld(const ruleSet& first, const ruleSet& second);

}  // namespace brantle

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
    // path and the offending record's byte offset or section), of kind input
    // or format.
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
    // Whether the rules treat capitals as part of the words, as German nouns
    // are, so that capitals::automatic keeps a capitalised word's capital
    // at the start of a sentence: so when enough of the rules that change a
    // word begin with a capital. False for a tagged model, which reads
    // capitals as its training text showed them.
    bool capitalsArePartOfWords() const;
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

// The lemmas of many words, kept flat: word k has counts[k] lemmas, which
// follow those of the words before it; lemma j is text from ends[j - 1]
// (0 for the first) to ends[j].
struct lemmaLists {
    std::string text;
    std::vector<size_t> ends;
    std::vector<size_t> counts;
};

// The lemmas of every word, in the order given, as a lemmatiser gives them:
// with tags[k] as the UPOS tag of words[k] when tags is not empty (an empty
// tag for none), backoff as for ruleSet::lemmatise. The words are shared
// out between threads threads (0: one per hardware thread), fewer when
// there are too few words to be worth a thread; the lemmas are the same on
// any number. Throws std::invalid_argument when tags is neither empty nor
// as long as words, and brantle::error ("Cannot start a thread: ...", exit
// status -1) when the system will not start a thread.
lemmaLists lemmatiseMany(const ruleSet& rules, const std::vector<std::string>& words,
                         const std::vector<std::string>& tags, unsigned threads = 0, bool backoff = true);

// The bytes of the rule file that rulemeld writes for first and second: the
// trees of first followed by those of second, so that it gives for every
// word the lemmas of first and then those of second, each once. Throws
// brantle::error of kind format with rulemeld's message when the result
// would be too large for the file's offsets.
std::string meld(const ruleSet& first, const ruleSet& second);

}  // namespace brantle

// The library's running-text, CoNLL-U and word-list lemmatising
// (include/brantle/text.h) over the text subsystem.
#include "brantle/text.h"

#include <istream>
#include <sstream>
#include <streambuf>
#include <utility>

#include "api/caseReading.h"
#include "text/conllu.h"
#include "text/textOutput.h"

namespace brantle {

namespace {

// An input stream's buffer over bytes that it does not copy.
class viewBuffer : public std::streambuf {
public:
    explicit viewBuffer(std::string_view bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

textFormat formatOf(textLayout layout) {
    switch (layout) {
    case textLayout::vertical: return textFormat::vertical;
    case textLayout::inlined: return textFormat::inlined;
    default: return textFormat::tsv;
    }
}

}  // namespace

std::optional<textLayout> textLayoutNamed(std::string_view name) {
    textFormat format = textFormat::tsv;
    if (!parseTextFormat(name, format)) return std::nullopt;
    switch (format) {
    case textFormat::vertical: return textLayout::vertical;
    case textFormat::inlined: return textLayout::inlined;
    default: return textLayout::tsv;
    }
}

std::optional<capitals> capitalsNamed(std::string_view name) {
    casePolicy policy = casePolicy::keep;
    if (!parseCasePolicy(name, policy)) return std::nullopt;
    switch (policy) {
    case casePolicy::lower: return capitals::lower;
    case casePolicy::automatic: return capitals::automatic;
    default: return capitals::keep;
    }
}

std::string lemmatisedText(const ruleSet& rules, std::string_view text, const textSettings& settings) {
    viewBuffer buffer(text);
    std::istream in(&buffer);
    std::ostringstream out;
    lemmatiser lemmas(rules);
    textOptions options;
    options.format = formatOf(settings.layout);
    options.mode = rules.mode();
    options.language = settings.language;
    options.casing = caseSettingsOf(rules, settings.reading);
    if (rules.tagged()) options.tagged = taggedLemmaSourceOf(lemmas, settings.reading);
    lemmatiseText(in, out, lemmaSourceOf(lemmas), options);
    return std::move(out).str();
}

std::string lemmatisedConllu(const ruleSet& rules, std::string_view conllu, const conlluSettings& settings) {
    viewBuffer buffer(conllu);
    std::istream in(&buffer);
    std::ostringstream out;
    lemmatiser lemmas(rules);
    conlluOptions options;
    options.overwrite = settings.overwrite;
    options.casing = caseSettingsOf(rules, settings.reading);
    if (rules.tagged()) options.tagged = taggedLemmaSourceOf(lemmas, settings.reading);
    // Malformed lines pass through unchanged, unreported.
    lemmatiseConllu(in, out, lemmaSourceOf(lemmas), options, [](uint64_t, const std::string&) {});
    return std::move(out).str();
}

std::string lemmatisedWordLines(const ruleSet& rules, std::string_view lines, capitals reading,
                                std::string_view separator) {
    lemmatiser lemmas(rules);
    // A tagged model reads capitals itself, as it learned them; plain rules
    // read them through the case policy.
    const lemmaSource cased = rules.tagged()
                                  ? lemmaSource([tagged = taggedLemmaSourceOf(lemmas, reading)](
                                                    std::string_view word, std::vector<std::string>& out) {
                                        tagged(word, {}, true, out);
                                    })
                                  : withCasePolicy(lemmaSourceOf(lemmas), caseSettingsOf(rules, reading));
    std::vector<std::string> found;
    std::string out;
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find('\n', at);
        if (end == std::string_view::npos) end = lines.size();
        std::string_view word = lines.substr(at, end - at);
        at = end + 1;
        if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
        cased(word, found);
        out.append(word);
        out += '\t';
        for (size_t k = 0; k < found.size(); ++k) {
            if (k > 0) out.append(separator);
            out.append(found[k]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace brantle

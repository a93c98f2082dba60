/*
 * Decides in which letter case a word is handed to a lemma source. withCasePolicy wraps a source
 * in casedLemmas, which under the automatic policy sorts the word with caseOfWord and may look up
 * a lowered or title-cased reading. The scans share characterAt, which gives a class and a byte
 * length, so the same loops serve UTF-8 and byte mode. capitalEvidence separately counts rules
 * that change a word beginning with a letter.
 */
#include "text/casePolicy.h"

#include "unicode/characterClass.h"
#include "unicode/lowerCase.h"
#include "unicode/utf8.h"

namespace brantle {

namespace {

// The class and the length of the character at text[i]; bytes that are not
// UTF-8, and bytes from 0x80 on in byte mode, have no case.
characterClass characterAt(std::string_view text, size_t i, textMode mode, size_t& length) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    length = 1;
    if (b < 0x80 || mode == textMode::bytes) {
        if (b >= 'A' && b <= 'Z') return characterClass::upperLetter;
        if (b >= 'a' && b <= 'z') return characterClass::lowerLetter;
        return b < 0x80 ? classOfCodePoint(b) : characterClass::letter;
    }
    int32_t c = 0;
    if (readSequence(text.data() + i, text.size() - i, c, length) != sequenceStatus::complete) {
        // A malformed sequence is passed one byte at a time, so scanning resumes at the next byte
        // and length is not left at what readSequence set.
        length = 1;
        return characterClass::letter;
    }
    return classOfCodePoint(c);
}

}  // namespace

// Names match exactly, in lower case; an unknown name returns false and leaves policy as it was.
bool parseCasePolicy(std::string_view name, casePolicy& policy) {
    if (name == "keep")
        policy = casePolicy::keep;
    else if (name == "lower")
        policy = casePolicy::lower;
    else if (name == "auto")
        policy = casePolicy::automatic;
    else
        return false;
    return true;
}

void capitalEvidence::addRule(std::string_view pattern, std::string_view replacement) {
    // Only patterns anchored with '^' and holding something after it say how a word begins.
    if (pattern.size() < 2 || pattern[0] != '^') return;
    size_t length = 0;
    const characterClass first = characterAt(pattern, 1, mode_, length);
    if (first != characterClass::upperLetter && first != characterClass::lowerLetter) return;
    // A rule that replaces a pattern by itself changes nothing, so it is not evidence. "^Xa" to
    // "^xa" raises both counters, "^xa" to "^xb" only changing_.
    if (pattern == replacement) return;
    ++changing_;
    if (first == characterClass::upperLetter) ++changingCapital_;
}

wordCase caseOfWord(std::string_view word, textMode mode) {
    size_t capitals = 0, small = 0;
    bool firstIsCapital = false;
    for (size_t i = 0, length = 0; i < word.size(); i += length) {
        const characterClass k = characterAt(word, i, mode, length);
        if (k == characterClass::upperLetter) {
            if (i == 0) firstIsCapital = true;
            ++capitals;
        } else if (k == characterClass::lowerLetter) {
            ++small;
        }
    }
    if (capitals == 0) return wordCase::noCapitals;
    // Tested before the all-capitals case, so a lone "A" is capitalised. "USA" has three capitals
    // and no small letter and counts as capitals; "aB" fits neither test and is mixed.
    if (firstIsCapital && capitals == 1) return wordCase::capitalised;
    if (capitals >= 2 && small == 0) return wordCase::capitals;
    return wordCase::mixed;
}

bool hasLetterOrDigit(std::string_view text, textMode mode) {
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        const characterClass k = characterAt(text, i, mode, length);
        if (isLetterClass(k) || k == characterClass::digit) return true;
    }
    return false;
}

std::string titleCase(std::string_view word, textMode mode) {
    if (word.empty()) return {};
    size_t length = 0;
    characterAt(word, 0, mode, length);
    // The first character is kept as written, not raised, and its whole byte length is split off
    // so that a multibyte letter stays intact: "PARIS" becomes "Paris".
    return std::string(word.substr(0, length)) + toLowerText(word.substr(length), mode);
}

void casedLemmas::operator()(std::string_view word, bool sentenceStart, std::vector<std::string>& out) const {
    const textMode mode = settings_.mode;
    switch (settings_.policy) {
        case casePolicy::keep:
            lemmas_(word, out);
            return;
        case casePolicy::lower:
            lemmas_(toLowerText(word, mode), out);
            return;
        case casePolicy::automatic:
            break;
    }
    switch (caseOfWord(word, mode)) {
        case wordCase::noCapitals:
        case wordCase::mixed:
            lemmas_(word, out);
            return;
        case wordCase::capitalised:
            // A capital is dropped only where the sentence start could explain it and capitals
            // carry no meaning in the rules.
            if (settings_.capitalsAreLexical || !sentenceStart)
                lemmas_(word, out);
            else
                lemmas_(toLowerText(word, mode), out);
            return;
        case wordCase::capitals: {
            const std::string reading = settings_.capitalsAreLexical ? titleCase(word, mode) : toLowerText(word, mode);
            lemmas_(reading, out);
            // No lemma, or just the reading itself, means that the changed case led nowhere, so
            // the word is looked up again as written.
            if (out.empty() || (out.size() == 1 && out[0] == reading)) lemmas_(word, out);
            return;
        }
    }
}

lemmaSource withCasePolicy(lemmaSource lemmas, caseSettings settings) {
    // With keep there is nothing to adapt, so the source is returned without a wrapper.
    if (settings.policy == casePolicy::keep) return lemmas;
    return [cased = casedLemmas(std::move(lemmas), settings)](std::string_view word, std::vector<std::string>& out) {
        // The returned source has no parameter for the position, so each word is treated as
        // starting a sentence: under automatic, "Houses" is lowered unless capitals are lexical.
        cased(word, true, out);
    };
}

}  // namespace brantle

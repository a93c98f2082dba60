#include "data/pairFiles.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/atomicFile.h"
#include "base/formattedInChunks.h"
#include "base/console.h"
#include "data/trainingPair.h"
#include "unicode/utf8.h"

namespace brantle {

// The lengths bound the texts, which need no NUL. An absent lemma still gets its tab, so the line
// keeps two fields.
void writeTexts(FILE* f, const trainingPair& pair) {
    if (!f) return;
    if (pair.wordLength > 0) fwrite(pair.word, 1, static_cast<size_t>(pair.wordLength), f);
    fputc('\t', f);
    if (pair.lemma && pair.lemmaLength > 0) fwrite(pair.lemma, 1, static_cast<size_t>(pair.lemmaLength), f);
}

void writePairLine(FILE* f, const trainingPair& pair) {
    if (!f) return;
    writeTexts(f, pair);
    fputc('\n', f);
}

namespace {

// Upper case of a Windows-1252 byte; every other byte maps to itself.
unsigned char upper8(unsigned char c) {
    // Upper case lies 32 below lower case here. 247 is left out because it is the division sign;
    // 255 is handled below because 223 is a letter of its own.
    if ((c >= 'a' && c <= 'z') || (c >= 224 && c <= 246) || (c >= 248 && c <= 254)) return c - 32;
    switch (c) {
        case 154: return 138;
        case 156: return 140;
        case 158: return 142;
        case 255: return 159;
        default: return c;
    }
}

bool isLower8(char c) {
    const auto u = static_cast<unsigned char>(c);
    return upper8(u) != u;
}

// A capitalised full form with a lower-case lemma. word and lemma are
// NUL-terminated copies of the pair's texts, both non-empty.
bool capitalisedWithLowerLemma(const std::string& word, const std::string& lemma, textMode mode) {
    if (mode == textMode::utf8)
        return isNotLowercase(firstCodePoint(word.c_str(), mode)) &&
               !isNotLowercase(firstCodePoint(lemma.c_str(), mode));
    // A digit or sign at the start of word is not lower case either, so it passes as a capital.
    return !isLower8(word[0]) && isLower8(lemma[0]);
}

// Raises the beginning of lemma, in place, as far as it matches the full form.
void raiseLemmaStart(const std::string& word, std::string& lemma, textMode mode) {
    if (mode == textMode::utf8) {
        const char* w = word.c_str();
        char* l = lemma.data();
        bool valid = true;
        for (size_t step = 0; step < word.size() && *l; ++step) {
            const char* after = l;
            const int32_t lemmaCode = decodeUTF8(after, valid);
            const int32_t wordCode = decodeUTF8(w, valid);
            const int32_t capital = toUpperCodePoint(lemmaCode);
            // Goes on while the raised lemma letter equals the word's own: "USAs" with "usa" gives
            // "USA", while "Berlin" with "berlin" stops at the second letter.
            if (capital != wordCode) break;
            char encoded[4];
            const int length = encodeUTF8(capital, encoded);
            // A capital of another byte length would not fit the place of the small letter, so
            // raising stops before it.
            if (length != after - l) break;
            memcpy(l, encoded, static_cast<size_t>(length));
            l += length;
        }
    } else {
        for (size_t i = 0; i < word.size() && i < lemma.size() && lemma[i] != '\0'; ++i) {
            // Here the word's case decides: raising ends at its first lower-case byte.
            if (isLower8(word[i])) break;
            lemma[i] = static_cast<char>(upper8(static_cast<unsigned char>(lemma[i])));
        }
    }
}

}  // namespace

namespace {

// One line of the available-pairs file.
void writeAvailablePair(const trainingPair& pair, textMode mode, FILE* f) {
    if (!pair.trainable()) return;
    // An empty full form or lemma is never a capitalised pair.
    if (pair.wordLength == 0 || !pair.lemma || pair.lemmaLength == 0) {
        writePairLine(f, pair);
        return;
    }
    // The case functions read NUL-terminated texts; the word list's are not.
    const std::string word(pair.word, static_cast<size_t>(pair.wordLength));
    std::string lemma(pair.lemma, static_cast<size_t>(pair.lemmaLength));
    if (!capitalisedWithLowerLemma(word, lemma, mode)) {
        writePairLine(f, pair);
        return;
    }
    std::string adapted;
    // A word wholly in capitals raises the whole lemma, even where the letters differ: "WENT" with
    // "go" gives "GO".
    if (hasNoLowercase(word.c_str(), word.size())) {
        adapted = toUpperText(lemma.c_str(), lemma.size());
    } else {
        raiseLemmaStart(word, lemma, mode);
        adapted.assign(lemma.c_str());  // up to a NUL, as the lemma's own text ends there
    }
    fwrite(word.data(), 1, word.size(), f);
    fputc('\t', f);
    fwrite(adapted.data(), 1, adapted.size(), f);
    fputc('\n', f);
}

}  // namespace

void writeAvailablePairs(const trainingPair* pairs, int32_t count, const std::string& path, textMode mode,
                         temporaryFileRegistry* temporaries, threadPool* threads) {
    atomicFile file(path, temporaries);
    FILE* f = file.stream();
    // Without a stream nothing can be formatted, so the failure is reported before any work is
    // done.
    if (!f) commitOrFail(file);
    // A negative count is taken as 0. The callback must write to out, not f, as chunks may be
    // formatted on several threads.
    writeFormattedInChunks(f, static_cast<size_t>(std::max(count, 0)), threads,
                           [&](size_t begin, size_t end, FILE* out) {
                               for (size_t i = begin; i < end; ++i) writeAvailablePair(pairs[i], mode, out);
                           });
    commitOrFail(file);
}

int writeNextPassFiles(int32_t count, const trainingPair* pairs, FILE* nextTraining, FILE* done,
                       FILE* combined, FILE* disambiguationTraining, threadPool* threads) {
    // A reading that the pass's rules produce is done; the other trainable
    // pairs train the next pass.
    const auto isDone = [](const trainingPair& pair) {
        return (pair.flags & trainingPair::ambiguous) && !(pair.flags & trainingPair::pending);
    };
    // Each file on its own, formatted in shares on the threads if given,
    // its lines in the order of the pairs.
    const size_t n = static_cast<size_t>(std::max(count, 0));
    const auto writeLines = [&](FILE* file, auto&& write) {
        writeFormattedInChunks(file, n, threads, [&](size_t begin, size_t end, FILE* out) {
            for (size_t i = begin; i < end; ++i)
                if (pairs[i].trainable()) write(pairs[i], out);
        });
    };
    writeLines(done, [&](const trainingPair& pair, FILE* out) {
        if (isDone(pair)) writePairLine(out, pair);
    });
    writeLines(disambiguationTraining, [&](const trainingPair& pair, FILE* out) {
        if (isDone(pair) || !(pair.flags & trainingPair::ambiguous)) writePairLine(out, pair);
    });
    writeLines(combined, [&](const trainingPair& pair, FILE* out) {
        fputs(isDone(pair) ? "*\t" : "\t", out);
        writePairLine(out, pair);
    });
    writeLines(nextTraining, [&](const trainingPair& pair, FILE* out) {
        if (!isDone(pair)) writePairLine(out, pair);
    });
    int doneReadings = 0;
    for (size_t i = 0; i < n; ++i) doneReadings += pairs[i].trainable() && isDone(pairs[i]);
    return doneReadings;
}

}  // namespace brantle

// libFuzzer target: reading a word list, making its pairs under several
// column options, the text mode, and classifying the pairs
// (duplicates, unusable texts, homograph rings).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "data/trainingPair.h"
#include "data/wordList.h"
#include "fuzzSupport.h"

namespace {

using namespace brantle;
using fuzzing::require;

bool inside(const wordList& list, const char* text, uint64_t length) {
    const char* start = list.buffer.data();
    // The bounds on text come first, so the subtraction cannot go negative and wrap in the cast.
    // With ten bytes in the list, a text at offset 7 may have length 3 but not 4.
    return text >= start && text <= list.end && length <= static_cast<uint64_t>(list.end - text);
}

std::string_view wordOf(const trainingPair& p) { return {p.word, p.wordLength}; }
// A null lemma becomes an empty view, so checkPairs treats a missing lemma and an empty one as the
// same key.
std::string_view lemmaOf(const trainingPair& p) {
    return p.lemma ? std::string_view(p.lemma, p.lemmaLength) : std::string_view();
}

void checkPairs(const wordList& list, const pairArray& pairs) {
    require(pairs.count >= 0 && pairs.count <= list.lineCount);
    std::set<std::pair<std::string_view, std::string_view>> trainable;
    for (int32_t i = 0; i < pairs.count; ++i) {
        const trainingPair& p = pairs.pairs[static_cast<size_t>(i)];
        require(inside(list, p.word, p.wordLength));
        require(!p.lemma || inside(list, p.lemma, p.lemmaLength));
        // The insertion fails on a repeated word and lemma, so two trainable pairs with equal
        // texts stop the run.
        if (p.trainable()) require(trainable.insert({wordOf(p), lemmaOf(p)}).second);
        // A ring holds readings of one full form and leads back to where it began.
        const trainingPair* q = p.alternative;
        // The bound ends the walk if a broken ring never returns to p. A pair linked to itself
        // takes no steps; a ring of three takes two.
        int32_t steps = 0;
        for (; q != &p && steps < pairs.count; q = q->alternative, ++steps) require(wordOf(*q) == wordOf(p));
        require(q == &p);
        if (p.alternative != &p) require((p.flags & trainingPair::ambiguous) && p.trainable());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so one folder serves the whole process and each input overwrites the same words.txt.
    static const fuzzing::tempFolder folder;
    static const std::string path = folder.file("words.txt");
    fuzzing::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    const auto list = readWordList(path.c_str());
    require(list->size == static_cast<int32_t>(size) && list->lineCount == static_cast<int32_t>(list->lines.size()));

    static const char* const columnSpecs[] = {"123", "21", "12", "0120", "1", "2", "", nullptr};
    bool unusableReported = false;
    for (const char* columns : columnSpecs) {
        // Each column choice gets fresh pairs from the same list, which must outlive them because
        // their texts lie in its buffer.
        pairArray pairs = makePairs(*list, columns);
        (void)textModeOf(pairs);
        classifyPairs(pairs.pairs.get(), pairs.count, fuzzing::nullSink(), "/dev/null", unusableReported,
                      fuzzing::nullSink());
        checkPairs(*list, pairs);
    }
    return 0;
}

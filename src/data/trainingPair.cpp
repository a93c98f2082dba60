#include "data/trainingPair.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/atomicFile.h"
#include "base/counters.h"
#include "base/formattedInChunks.h"
#include "base/threadPool.h"
#include "data/pairFiles.h"
#include "data/wordListLine.h"
#include "data/wordList.h"
#include "rules/rulePair.h"
#include "rules/vertexPointer.h"
#include "unicode/utf8.h"

namespace brantle {

trainingPair::trainingPair() { ++TrainingPairCount; }

trainingPair::~trainingPair() { --TrainingPairCount; }

namespace {

void forget(trainingPair& pair, vertexPointerPool& pool) {
    pool.takenBack(pair.linkCount);
    pair.vertexPointers = nullptr;
    pair.linkCount = 0;
}

}  // namespace

void removeVertexPointers(trainingPair& pair, vertexPointerPool& pool, candidateRule* const* candidates) {
    const vertexPointer* links = pair.vertexPointers;
    for (uint32_t k = 0; k < pair.linkCount; ++k) {
        candidateRule* v = candidates[links[k].candidate()];
        switch (links[k].flags()) {
        case vertexPointer::wasRight | vertexPointer::candidateRight:
            --v->RR;
            break;
        case vertexPointer::wasRight:
            --v->RW;
            break;
        case vertexPointer::candidateRight:
            --v->WR;
            break;
        default:
            --v->WW;
            break;
        }
    }
    forget(pair, pool);
}

void dropVertexPointers(trainingPair& pair, vertexPointerPool& pool) { forget(pair, pool); }

void removeVertexPointersOfList(trainingPair* first, vertexPointerPool& pool, candidateRule* const* candidates) {
    for (trainingPair* pair = first; pair; pair = pair->next) removeVertexPointers(*pair, pool, candidates);
}

pairArray makePairs(const wordList& list, const char* columns) {
    pairArray result;
    result.capacity = list.lineCount;
    result.pairs = std::make_unique<trainingPair[]>(static_cast<size_t>(list.lineCount));

    const std::string_view columnSpec = columns ? std::string_view(columns) : std::string_view();
    for (int32_t i = 0; i < list.lineCount; ++i) {
        const char* line = list.lines[static_cast<size_t>(i)];
        // Every indexed line ends with a line feed inside the buffer.
        const char* lineEnd =
            static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(list.end - line)));
        wordListFields fields;
        if (!cutWordListLine(std::string_view(line, static_cast<size_t>(lineEnd - line)), line == list.buffer.data(),
                             columnSpec, fields))
            continue;
        trainingPair& pair = result.pairs[static_cast<size_t>(result.count++)];
        pair.word = fields.form.data();
        pair.wordLength = fields.form.size();
        if (fields.hasLemma) {
            pair.lemma = fields.lemma.data();
            pair.lemmaLength = fields.lemma.size();
        }
    }
    return result;
}

textMode textModeOf(const pairArray& pairs) {
    for (int32_t i = 0; i < pairs.count; ++i) {
        const trainingPair& p = pairs.pairs[static_cast<size_t>(i)];
        if (!isValidUTF8(p.word, static_cast<size_t>(p.wordLength))) return textMode::bytes;
        if (p.lemma && !isValidUTF8(p.lemma, static_cast<size_t>(p.lemmaLength))) return textMode::bytes;
    }
    return textMode::utf8;
}

namespace {

// Byte comparison of two texts of the same length; lengths may be 0 with
// absent texts.
bool sameBytes(const char* a, const char* b, uint64_t length) {
    return length == 0 || memcmp(a, b, static_cast<size_t>(length)) == 0;
}

bool sameWord(const trainingPair& a, const trainingPair& b) {
    return a.wordLength == b.wordLength && sameBytes(a.word, b.word, a.wordLength);
}

bool sameLemma(const trainingPair& a, const trainingPair& b) {
    return a.lemmaLength == b.lemmaLength && sameBytes(a.lemma, b.lemma, a.lemmaLength);
}

// Shorter first, then unsigned byte order (memcmp compares unsigned bytes).
int compareTexts(const char* a, uint64_t aLength, const char* b, uint64_t bLength) {
    if (aLength != bLength) return aLength < bLength ? -1 : 1;
    return aLength == 0 ? 0 : memcmp(a, b, static_cast<size_t>(aLength));
}

bool pairBefore(const trainingPair* a, const trainingPair* b) {
    const int byWord = compareTexts(a->word, a->wordLength, b->word, b->wordLength);
    if (byWord != 0) return byWord < 0;
    return compareTexts(a->lemma, a->lemmaLength, b->lemma, b->lemmaLength) < 0;
}

// A pair with the start of its sort order in one number: the full form's
// length and its first six bytes. Keys that differ order their pairs as
// pairBefore does; equal keys leave it to pairBefore, so that most
// comparisons read no text.
struct keyedPair {
    uint64_t key;
    trainingPair* pair;
};

keyedPair keyed(trainingPair* p) {
    uint64_t key = 0;
    if (p->wordLength < 0xFFFF) {
        // Past the end the bytes are zero, the same for both forms of a length.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(p->wordLength, 6));
        for (size_t i = 0; i < n; ++i) key |= uint64_t{static_cast<unsigned char>(p->word[i])} << (40 - 8 * i);
        key |= p->wordLength << 48;
    } else {
        key = uint64_t{0xFFFF} << 48;  // lengths this long are compared in full
    }
    return {key, p};
}

bool keyedBefore(const keyedPair& a, const keyedPair& b) {
    if (a.key != b.key) return a.key < b.key;
    return pairBefore(a.pair, b.pair);
}

// Sorts by pairBefore, equal pairs in the order they have (a stable sort,
// whose result is therefore the one order there is). With threads a long
// list is sorted in shares, and neighbouring runs are merged, the left run's
// pairs first among equal ones, until one run is left.
void sortStably(std::vector<trainingPair*>& sorted, threadPool* threads) {
    constexpr size_t shortList = 1 << 16;
    std::vector<keyedPair> pairs(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) pairs[i] = keyed(sorted[i]);
    const auto putBack = [&] {
        for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = pairs[i].pair;
    };
    if (threads == nullptr || pairs.size() < shortList) {
        std::stable_sort(pairs.begin(), pairs.end(), keyedBefore);
        putBack();
        return;
    }
    const size_t n = pairs.size();
    const size_t runs = 2 * static_cast<size_t>(threads->threads());
    const size_t length = (n + runs - 1) / runs;
    threads->parallelFor(runs, 1, [&](size_t begin, size_t end, int) {
        for (size_t r = begin; r < end; ++r) {
            const auto from = pairs.begin() + static_cast<std::ptrdiff_t>(std::min(n, r * length));
            const auto to = pairs.begin() + static_cast<std::ptrdiff_t>(std::min(n, (r + 1) * length));
            std::stable_sort(from, to, keyedBefore);
        }
    });
    std::vector<keyedPair> merged(n);
    for (size_t width = length; width < n; width *= 2) {
        const size_t merges = (n + 2 * width - 1) / (2 * width);
        threads->parallelFor(merges, 1, [&](size_t begin, size_t end, int) {
            for (size_t m = begin; m < end; ++m) {
                const size_t left = m * 2 * width, middle = std::min(n, left + width), right = std::min(n, left + 2 * width);
                std::merge(pairs.begin() + static_cast<std::ptrdiff_t>(left),
                           pairs.begin() + static_cast<std::ptrdiff_t>(middle),
                           pairs.begin() + static_cast<std::ptrdiff_t>(middle),
                           pairs.begin() + static_cast<std::ptrdiff_t>(right),
                           merged.begin() + static_cast<std::ptrdiff_t>(left), keyedBefore);
            }
        });
        pairs.swap(merged);
    }
    putBack();
}

// Texts that rule patterns cannot hold: the notation's own characters, zero
// bytes (patterns are NUL-terminated) and words so long that the fixed
// rule buffers and the candidate search would not cope with them.
constexpr uint64_t longestUsableText = 1000;

bool usableText(const char* text, uint64_t length) {
    if (length > longestUsableText) return false;
    for (uint64_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == ':' || c == '$' || c == '\0') return false;
    }
    return true;
}

bool holdsAnchor(const char* text, uint64_t length) {
    return length > 0 && text != nullptr && memchr(text, '^', static_cast<size_t>(length)) != nullptr;
}

bool hasSpace(const trainingPair& pair) {
    return pair.wordLength > 0 && memchr(pair.word, ' ', static_cast<size_t>(pair.wordLength)) != nullptr;
}

}  // namespace

void classifyPairs(trainingPair* pairs, int32_t count, FILE* listing, const std::string& allFilePath,
                   bool& unusableReported, FILE* err, const pairLimits& limits) {
    std::vector<trainingPair*> sorted;
    sorted.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) sorted.push_back(&pairs[i]);
    // Stable, so that of identical pairs the first one in the file stays trainable.
    sortStably(sorted, limits.threads);
    const auto mayStop = [&limits] {
        if (limits.interruptionPoint) limits.interruptionPoint();
    };
    mayStop();

    // Each pair is looked at on its own, in the order of the array (which
    // reads the list's bytes in order), in shares on the threads if given.
    struct leftOut {
        int unusable = 0;
        int anchored = 0;
    };
    const auto markUnusable = [&](size_t begin, size_t end, leftOut& counts) {
        for (size_t i = begin; i < end; ++i) {
            trainingPair& p = pairs[i];
            if (hasSpace(p)) {
                p.flags |= trainingPair::skip;
            } else if (!usableText(p.word, p.wordLength) || !usableText(p.lemma, p.lemmaLength)) {
                p.flags |= trainingPair::skip;
                ++counts.unusable;
            } else if (limits.suffixOnly && (holdsAnchor(p.word, p.wordLength) || holdsAnchor(p.lemma, p.lemmaLength))) {
                p.flags |= trainingPair::skip;
                ++counts.anchored;
            }
        }
    };
    leftOut all;
    if (limits.threads != nullptr) {
        std::vector<leftOut> shares(static_cast<size_t>(limits.threads->threads()));
        limits.threads->parallelFor(sorted.size(), 1 << 14, [&](size_t begin, size_t end, int slot) {
            markUnusable(begin, end, shares[static_cast<size_t>(slot)]);
        });
        for (const leftOut& share : shares) {
            all.unusable += share.unusable;
            all.anchored += share.anchored;
        }
    } else {
        markUnusable(0, sorted.size(), all);
    }
    if (all.anchored > 0)
        fprintf(err, "Left out %d pair%s whose full form or lemma contains '^': suffix-only rules cannot hold it\n",
                all.anchored, all.anchored == 1 ? "" : "s");
    if (all.unusable > 0 && !unusableReported) {
        unusableReported = true;
        fprintf(err,
                "Left out %d pairs whose full form or lemma contains ':', '$' or a zero byte, "
                "or is longer than %d bytes\n",
                all.unusable, static_cast<int>(longestUsableText));
    }

    // The pairs of a full form lie next to each other in sorted order, and
    // what follows is settled form by form: the forms are taken in shares,
    // on the threads if given, each share a run of whole forms.
    const size_t n = sorted.size();
    enum : uint8_t { unlisted, leader, homograph };
    std::vector<uint8_t> listed(listing ? n : 0, unlisted);
    struct crowding {
        int pairs = 0;
        int forms = 0;
    };
    const auto settleForm = [&](size_t begin, size_t end, crowding& crowded) {
        // Identical pairs lie next to each other too: the first that is not
        // skipped stays trainable.
        for (size_t i = begin; i < end; ++i) {
            trainingPair* p = sorted[i];
            if (p->flags & trainingPair::skip) continue;
            for (size_t j = i + 1; j < end && sameLemma(*p, *sorted[j]); ++j)
                sorted[j]->flags |= trainingPair::duplicate | trainingPair::skip;
        }
        // A full form with more readings than the cap is left out whole: such
        // rings would cost the induction time and memory out of all
        // proportion. Identical pairs are marked by now, so every pair of the
        // form that is not skipped is a reading of its own.
        if (limits.readingCap > 0) {
            int32_t readings = 0;
            for (size_t k = begin; k < end; ++k) readings += !(sorted[k]->flags & trainingPair::skip);
            if (readings > limits.readingCap) {
                for (size_t k = begin; k < end; ++k) sorted[k]->flags |= trainingPair::skip;
                crowded.pairs += readings;
                ++crowded.forms;
            }
        }
        // The homograph ring through the form's readings. A skipped pair at
        // the head of the form leaves the next pair to lead it. The listing
        // names the leader and then the other readings; which lines it has
        // is settled here, and they are formatted afterwards.
        size_t f = begin;
        while (f < end && (sorted[f]->flags & trainingPair::skip)) ++f;
        if (f == end) return;
        trainingPair* first = sorted[f];
        if (listing) listed[f] = leader;
        trainingPair* last = first;
        for (size_t j = f + 1; j < end; ++j) {
            trainingPair* q = sorted[j];
            if (sameLemma(*first, *q)) {
                q->flags |= trainingPair::duplicate | trainingPair::skip;
            } else if (!(q->flags & trainingPair::skip)) {
                q->flags |= trainingPair::ambiguous;
                last->alternative = q;
                last = q;
                if (listing) listed[j] = homograph;
            }
        }
        if (last != first) {
            first->flags |= trainingPair::ambiguous;
            last->alternative = first;
        }
    };
    const auto settleForms = [&](size_t begin, size_t end, crowding& crowded) {
        for (size_t i = begin; i < end;) {
            size_t j = i + 1;
            while (j < end && sameWord(*sorted[i], *sorted[j])) ++j;
            settleForm(i, j, crowded);
            i = j;
        }
    };
    // Shares end where a form ends.
    const size_t shares = limits.threads != nullptr ? 4 * static_cast<size_t>(limits.threads->threads()) : 1;
    std::vector<size_t> cuts(shares + 1, n);
    cuts[0] = 0;
    for (size_t k = 1; k < shares; ++k) {
        size_t cut = std::max(cuts[k - 1], n * k / shares);
        while (cut > cuts[k - 1] && cut < n && sameWord(*sorted[cut - 1], *sorted[cut])) ++cut;
        cuts[k] = cut;
    }
    std::vector<crowding> crowdedShares(shares);
    if (limits.threads != nullptr) {
        limits.threads->parallelFor(shares, 1, [&](size_t begin, size_t end, int) {
            for (size_t k = begin; k < end; ++k) settleForms(cuts[k], cuts[k + 1], crowdedShares[k]);
        });
    } else {
        settleForms(0, n, crowdedShares[0]);
    }
    crowding crowded;
    for (const crowding& share : crowdedShares) {
        crowded.pairs += share.pairs;
        crowded.forms += share.forms;
    }
    if (crowded.forms > 0 && limits.crowdedReported && !*limits.crowdedReported) {
        *limits.crowdedReported = true;
        fprintf(err, "Left out %d pairs of %d full form%s with more than %d readings (option -R)\n", crowded.pairs,
                crowded.forms, crowded.forms == 1 ? "" : "s", static_cast<int>(limits.readingCap));
    }
    mayStop();
    writeFormattedInChunks(listing, n, limits.threads, [&](size_t begin, size_t end, FILE* part) {
        for (size_t k = begin; k < end; ++k) {
            if (listed[k] == unlisted) continue;
            if (listed[k] == homograph) fputs("HOMOGRAPH:", part);
            writePairLine(part, *sorted[k]);
        }
    });

    if (allFilePath.empty()) return;  // a pass that writes no files
    mayStop();
    atomicFile file(allFilePath, limits.temporaries);
    writeFormattedInChunks(file.stream(), sorted.size(), limits.threads, [&](size_t begin, size_t end, FILE* all) {
        for (size_t k = begin; k < end; ++k) {
            const trainingPair* p = sorted[k];
            if (p->flags & trainingPair::skip) continue;
            writeTexts(all, *p);
            if (p->flags & trainingPair::ambiguous) fputs(" ambiguous", all);
            fputc('\n', all);
        }
    });
    if (limits.mustWrite) commitOrFail(file);
    else file.commit();
}

}  // namespace brantle

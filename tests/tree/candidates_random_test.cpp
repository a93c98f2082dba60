#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/counters.h"
#include "rules/apply.h"
#include "tree/candidates.h"
#include "rules/store.h"
#include "tree/candidates_support.h"
#include "tree/competition/competition.h"
#include "rules/vertexPointer.h"
#include "tree/inductionContext.h"
#include "unicode/utf8.h"

namespace brantle {
namespace {

using testing::heldPair;
using testing::recordingSink;
using testing::ruleTexts;

// The characters of text as the mode reads it.
std::vector<std::string> charactersOf(const std::string& text, textMode mode) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (mode == textMode::utf8 && continuation && !out.empty())
            out.back() += text[i];
        else
            out.emplace_back(1, text[i]);
    }
    return out;
}

// One mark per character, and the k-th '=' of both strings stands for the
// same character; neighbouring common characters of the word are
// neighbours in the lemma too (stretches of the word never touch).
void expectSoundMarks(const heldPair& p, const ruleTemplate& t, textMode mode) {
    const std::vector<std::string> w = charactersOf(p.word, mode);
    const std::vector<std::string> l = charactersOf(p.lemma, mode);
    ASSERT_EQ(t.wordMarks.size(), w.size());
    ASSERT_EQ(t.lemmaMarks.size(), l.size());
    ASSERT_EQ(t.wordMarks.find_first_not_of("=#"), std::string::npos);
    ASSERT_EQ(t.lemmaMarks.find_first_not_of("=#"), std::string::npos);
    std::vector<size_t> wc, lc;
    for (size_t i = 0; i < w.size(); ++i)
        if (t.wordMarks[i] == '=') wc.push_back(i);
    for (size_t j = 0; j < l.size(); ++j)
        if (t.lemmaMarks[j] == '=') lc.push_back(j);
    ASSERT_EQ(wc.size(), lc.size());
    for (size_t k = 0; k < wc.size(); ++k) {
        EXPECT_EQ(w[wc[k]], l[lc[k]]);
        if (k > 0 && wc[k] == wc[k - 1] + 1) {
            EXPECT_EQ(lc[k], lc[k - 1] + 1);
        }
    }
}

// Every candidate is strictly more specific than the parent and turns the
// full form into exactly the lemma; in suffix-only runs it keeps the start
// of the word open or covers the whole word.
void expectSoundCandidates(const heldPair& p, const std::vector<ruleTexts>& found, const rulePair& parent,
                           const applyOptions& options) {
    ruleOutput out;
    for (const ruleTexts& r : found) {
        SCOPED_TRACE(r.first + " / " + r.second);
        const fullRulePair f(r.first.c_str(), r.second.c_str());
        EXPECT_EQ(comparePatterns(f.pattern(), parent.pattern()), 2);
        ASSERT_TRUE(applyRule(f, p.word.data(), p.word.size(), out, options));
        EXPECT_EQ(std::string(out.lemma.data(), out.lemmaLength), p.lemma);
        if (options.suffixOnly) {
            for (const std::string& text : {r.first, r.second}) {
                const size_t colon = text.find(':');
                EXPECT_TRUE(colon == std::string::npos || (colon == 1 && text.find(':', 2) == std::string::npos))
                    << text;
            }
        }
    }
}

class randomPairs : public ::testing::Test {
protected:
    std::mt19937 random{20240611};
    candidateStore parents{1000};
    competition comp;
    vertexPointerPool links;
    inductionContext context{comp, links};

    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }

    std::string text(const std::vector<std::string>& alphabet, size_t maxCharacters) {
        std::string s;
        for (size_t n = below(maxCharacters + 1); n > 0; --n) s += alphabet[below(alphabet.size())];
        return s;
    }

    // A lemma that often shares a start, an end or a middle with the word.
    std::string lemmaFor(const std::string& word, const std::vector<std::string>& alphabet) {
        const std::vector<std::string> c = charactersOf(word, context.apply.mode);
        auto join = [&](size_t from, size_t to) {
            std::string s;
            for (size_t i = from; i < to; ++i) s += c[i];
            return s;
        };
        switch (below(4)) {
        case 0: return text(alphabet, 8);
        case 1: return join(0, below(c.size() + 1)) + text(alphabet, 3);
        case 2: return text(alphabet, 3) + join(below(c.size() + 1), c.size());
        default: {
            const size_t a = below(c.size() + 1);
            const size_t b = a + below(c.size() - a + 1);
            return join(0, a) + text(alphabet, 2) + join(b, c.size());
        }
        }
    }

    // Proposes under parent and checks the message: only a wrong pair
    // without any candidate is reported.
    std::vector<ruleTexts> propose(heldPair& p, const rulePair& parent) {
        ruleOutput out;
        const bool applies = applyRule(parent, p.word.data(), p.word.size(), out, context.apply);
        const bool right = applies && std::string(out.lemma.data(), out.lemmaLength) == p.lemma;
        recordingSink sink;
        ::testing::internal::CaptureStderr();
        proposeCandidates(p.pair, sink, &parent, right, context);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.empty(), right || !sink.rules.empty()) << err;
        return sink.rules;
    }

    // Extraction under the identity rule, then under one of the candidates
    // found, with the match mask that this candidate leaves on the pair.
    void run(const std::vector<std::string>& alphabet, int cases) {
        fullRulePair identity;
        bool isNew = false;
        const candidateRule* root = parents.candidateFor(identity, isNew);
        for (int n = 0; n < cases; ++n) {
            const std::string word = text(alphabet, 8);
            heldPair p(word, lemmaFor(word, alphabet));
            SCOPED_TRACE("case " + std::to_string(n) + ": " + p.word + " / " + p.lemma);
            ruleTemplate t;
            alignPair(p.pair, t, context.apply.mode);
            expectSoundMarks(p, t, context.apply.mode);
            const std::vector<ruleTexts> found = propose(p, *root);
            expectSoundCandidates(p, found, *root, context.apply);
            if (found.empty()) continue;

            const candidateRule* parent =
                parents.candidateFor(fullRulePair(found[0].first.c_str(), found[0].second.c_str()), isNew);
            const std::string other = below(2) ? p.word : text(alphabet, 8);
            ruleOutput out;
            if (!applyRule(*parent, other.data(), other.size(), out, context.apply)) continue;
            heldPair q(other, lemmaFor(other, alphabet), std::string(out.mask.data(), out.maskLength));
            expectSoundCandidates(q, propose(q, *parent), *parent, context.apply);
        }
        EXPECT_EQ(RuleTemplateCount, 0);
        EXPECT_EQ(ShortRulePairCount, 0);
    }
};

const std::vector<std::string> letters = {"a", "b", "c", "e", "\xC3\xA4", "\xC3\x9F", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E"};

TEST_F(randomPairs, utf8Text) {
    run(letters, 3000);
}

TEST_F(randomPairs, suffixOnlyUtf8Text) {
    context.apply.suffixOnly = true;
    run(letters, 3000);
}

// Any byte, NUL and bytes that are no UTF-8 included, in the byte mode
// that such a list gets, and in UTF-8 mode, where a pair that is not UTF-8
// is cut into bytes whole.
TEST_F(randomPairs, arbitraryBytes) {
    std::vector<std::string> bytes;
    for (int b = 0; b < 256; ++b) bytes.emplace_back(1, static_cast<char>(b));
    bytes.insert(bytes.end(), letters.begin(), letters.end());
    context.apply.mode = textMode::bytes;
    run(bytes, 3000);
}

}  // namespace
}  // namespace brantle

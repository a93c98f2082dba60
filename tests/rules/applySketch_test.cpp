// The quick test that a rule cannot apply must never rule out a word that
// applyRule would match, nor one whose application would end UTF-8 mode.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rules/apply.h"
#include "rules/rulePair.h"
#include "unicode/utf8.h"

namespace brantle {
namespace {

class rawRule : public rulePair {
public:
    rawRule(std::string p, std::string r) : p_(std::move(p)), r_(std::move(r)) {}
    const char* pattern() const override { return p_.c_str(); }
    const char* replacement() const override { return r_.c_str(); }

private:
    std::string p_, r_;
};

bool ruledOut(const char* pattern, const char* replacement, const std::string& word,
              textMode mode = textMode::utf8) {
    const rawRule rule(pattern, replacement);
    ruleSketch r;
    sketchRule(rule, r);
    wordSketch w;
    sketchWord(word.data(), word.size(), w);
    return cannotApply(r, w, mode);
}

bool applies(const char* pattern, const char* replacement, const std::string& word,
             textMode mode = textMode::utf8) {
    const rawRule rule(pattern, replacement);
    ruleOutput out;
    return applyRule(rule, word.data(), word.size(), out, applyOptions{mode, false});
}

TEST(ApplySketch, RulesOutWordsWithTheWrongEnds) {
    struct row {
        const char* pattern;
        const char* replacement;
        const char* word;
        bool ruledOut;
    };
    const row rows[] = {
        {"^:ed$", "^:$", "walked", false},
        {"^:ed$", "^:$", "walks", true},
        {"^:ed$", "^:$", "d", true},           // shorter than the ending
        {"^:ed$", "^:$", "ed", false},
        {"^ge:t$", "^:en$", "gefragt", false},
        {"^ge:t$", "^:en$", "gefragte", true},  // suffix
        {"^ge:t$", "^:en$", "befragt", true},   // prefix
        {"^ge:t$", "^:en$", "g", true},
        {"^went$", "^go$", "went", false},       // whole word: '$' belongs to the first segment
        {"^went$", "^go$", "wen", true},
        {"^went$", "^go$", "wents", true},
        {"^:$", "^:$", "", false},
        {"", "", "anything", false},
        {"^:un:$", "^::$", "fun", false},        // no literal text at either end
        {"^abcdefghij:$", "^:$", "abcdefghijk", false},  // longer than the packed bytes
        {"^abcdefghij:$", "^:$", "abcdefghiXk", true},
        {"^:abcdefghij$", "^:$", "xabcdefghij", false},
        {"^:abcdefghij$", "^:$", "xabXdefghij", true},
        {"^:abcdefghij$", "^:$", "abcdefghij", false},
        {"^:abcdefghij$", "^:$", "bcdefghij", true},
        // A '$' or ':' in the word can end a segment search inside it: the
        // ending is not checked then.
        {"^:a$", "^:$", "a$b", false},
        {"^:a$", "^:$", "a:b", false},
        {"^a:$", "^:$", "b$", true},  // the first segment still is
        // Over-long forms equal their short forms as code points: only ASCII
        // at the start is compared byte-wise, the ending after a wildcard is
        // searched byte-wise anyway.
        {"^\xc2\xa9:$", "^\xc2\xa9:$", "\xe0\x82\xa9s", false},
        {"^\xc2\xa9$", "^x$", "\xe0\x82\xa9", false},
        {"^:\xc2\xa9$", "^:$", "s\xe0\x82\xa9", true},
        {"^a\xc2\xa9:$", "^:$", "b\xc2\xa9", true},
        {"^\xe0\x82\xa9:$", "^\xe0\x82\xa9:$", "\xc2\xa9s", false},
        // Without over-long forms, equal bytes are equal code points.
        {"^\xc3\xa4:$", "^:$", "\xc3\xb6s", true},
        {"^\xc3\xa4:$", "^:$", "\xc3\xa4s", false},
        {"^\xc3\xa4$", "^a$", "\xc3\xa4", false},
        {"^\xc3\xa4$", "^a$", "\xc3\xa4\xc3\xa4", true},
        // Segments between wildcards must occur, in order, before the ending.
        {"^:te:$", "^:te:$", "hinarbeitest", false},
        {"^:te:$", "^:te:$", "Gew\xc3\xa4sserschutzes", true},
        {"^:ab:b$", "^:ab:b$", "ab", true},
        {"^:ab:b$", "^:ab:b$", "abb", false},
        {"^:a::b:c$", "^:a::b:c$", "xaybzc", false},
        {"^:b::a:c$", "^:b::a:c$", "xaybzc", true},
        {"^:a$b:c$", "^:a$b:c$", "xabc", false},  // a '$' in a segment: not searched
    };
    for (const row& r : rows) {
        const bool out = ruledOut(r.pattern, r.replacement, r.word);
        EXPECT_EQ(out, r.ruledOut) << r.pattern << " " << r.word;
        if (out) {
            EXPECT_FALSE(applies(r.pattern, r.replacement, r.word)) << r.pattern << " " << r.word;
        }
    }
    // The whole-word rule and the prefix in over-long form do apply.
    EXPECT_TRUE(applies("^\xc2\xa9$", "^x$", "\xe0\x82\xa9"));
    EXPECT_TRUE(applies("^\xc2\xa9:$", "^\xc2\xa9:$", "\xe0\x82\xa9s"));
}

TEST(ApplySketch, InvalidUTF8IsAppliedInUTF8ModeAndSketchedInByteMode) {
    const std::string latin1 = "gr\xfc\xdf" "ed";  // Latin-1 bytes
    EXPECT_FALSE(ruledOut("^:d:ing$", "^:d:$", latin1));
    EXPECT_FALSE(ruledOut("^:ing$", "^\xff:$", "walked"));  // invalid replacement
    EXPECT_FALSE(ruledOut("^:ing$", "^:$", "walk\xc3"));    // cut short by the word's end
    EXPECT_TRUE(ruledOut("^:ing$", "^:$", "walk\xc3\xa9"));
    EXPECT_FALSE(applies("^:d:ing$", "^:d:$", latin1));
    // In byte mode, bytes are bytes.
    const textMode bytes = textMode::bytes;
    EXPECT_TRUE(ruledOut("^:d:ing$", "^:d:$", latin1, bytes));
    EXPECT_FALSE(ruledOut("^gr:ed$", "^:$", latin1, bytes));
    EXPECT_TRUE(applies("^gr:ed$", "^:$", latin1, bytes));
    EXPECT_TRUE(ruledOut("^gr\xe4:$", "^:$", latin1, bytes));
    EXPECT_FALSE(ruledOut("^gr\xfc:$", "^:$", latin1, bytes));
    EXPECT_TRUE(ruledOut("^:\xe4:$", "^:$", latin1, bytes));
    EXPECT_FALSE(ruledOut("^:\xdf:$", "^:$", latin1, bytes));
}

// Random rules and words over an alphabet rich in the notation's characters,
// multi-byte, over-long and broken UTF-8, in both modes: whatever is ruled
// out must not apply, and a quick judgement must be the one that applying
// the rule gives.
TEST(ApplySketch, RandomRulesNeverRuleOutAMatch) {
    const std::vector<std::string> pieces = {"a", "b", "e", "d", "$", ":", "^", "\xc2\xa9",
                                             "\xe0\x82\xa9", "\xc3", "\xa9", "\xc3\xa4", "\xff"};
    std::mt19937 random(12345);
    auto text = [&](size_t most) {
        std::string t;
        const size_t n = random() % (most + 1);
        for (size_t i = 0; i < n; ++i) t += pieces[random() % pieces.size()];
        return t;
    };
    auto literal = [&](size_t most) {  // pattern text without ':'
        std::string t = text(most);
        for (char& c : t)
            if (c == ':') c = 'a';
        return t;
    };
    long ruledOutCount = 0, judgedCount = 0;
    for (int round = 0; round < 60000; ++round) {
        const size_t wildcards = random() % 4;
        std::string pattern = random() % 8 ? "^" : "";
        std::string replacement = random() % 8 ? "^" : "";
        pattern += literal(3);
        replacement += literal(2);
        for (size_t k = 0; k < wildcards; ++k) {
            pattern += ':';
            pattern += literal(3);
            replacement += ':';
            replacement += literal(2);
        }
        if (random() % 8 == 0) {  // wildcards that do not pair up
            replacement += ':';
            replacement += literal(1);
        }
        if (random() % 8) pattern += "$";
        if (random() % 8) replacement += "$";
        const rawRule rule(pattern, replacement);
        ruleSketch r;
        sketchRule(rule, r);
        for (int w = 0; w < 8; ++w) {
            std::string word = text(6);
            if (w < 4 && pattern.size() > 2) {  // often a word that nearly fits
                word = pattern.substr(1, pattern.size() - 2);
                for (char& c : word)
                    if (c == ':' && random() % 4) c = 'b';
                if (random() % 2) word.insert(0, text(1));
                if (random() % 2) word += text(1);
            }
            for (const textMode mode : {textMode::utf8, textMode::bytes}) {
                const applyOptions options{mode, false};
                wordSketch s;
                sketchWord(word.data(), word.size(), s);
                ruleOutput out;
                if (cannotApply(r, s, mode)) {
                    ++ruledOutCount;
                    EXPECT_FALSE(applyRule(rule, word.data(), word.size(), out, options)) << pattern << " " << replacement << " " << word;
                    continue;
                }
                // A quick judgement must agree with the lemma that applyRule makes,
                // against that lemma and against one that differs from it.
                judgement quick;
                const std::string other = text(2);
                const std::string& wanted = w % 2 ? word : other;
                if (!judgeQuickly(r, s, wanted.data(), wanted.size(), quick, mode)) continue;
                ++judgedCount;
                const bool applies = applyRule(rule, word.data(), word.size(), out, options);
                const std::string lemma(out.lemma.data(), out.lemmaLength);
                EXPECT_EQ(quick, !applies ? judgement::notApplicable : lemma == wanted ? judgement::right : judgement::wrong)
                    << pattern << " " << replacement << " " << word << " " << wanted;
                if (applies && judgeQuickly(r, s, lemma.data(), lemma.size(), quick, mode)) {
                    EXPECT_EQ(quick, judgement::right) << pattern << " " << replacement << " " << word;
                }
            }
        }
    }
    // Most random combinations are ruled out; the test is about them.
    EXPECT_GT(ruledOutCount, 100000);
    EXPECT_GT(judgedCount, 10000);
}

}  // namespace
}  // namespace brantle

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/tokenRules.h"
#include "text/tokeniser.h"

namespace brantle {
namespace {

// Holds its own copy of the text, so a record stays valid whatever the tokeniser does with its
// buffer after the callback.
struct recorded {
    pieceKind kind;
    std::string text;
    bool operator==(const recorded&) const = default;
};

// Feeds the text in the given chunks and records every piece.
std::vector<recorded> cut(const std::vector<std::string>& chunks, textMode mode = textMode::utf8,
                          const std::string& language = {}) {
    std::vector<recorded> pieces;
    tokeniser t(
        mode, [&pieces](const textPiece& p) { pieces.push_back({p.kind, std::string(p.text)}); }, language);
    for (const std::string& c : chunks) t.feed(c);
    t.finish();
    return pieces;
}

// Words as <word>, other pieces as they are, sentence ends as |; white space left out.
std::string shown(const std::vector<recorded>& pieces) {
    std::string out;
    for (const recorded& p : pieces) {
        if (p.kind == pieceKind::space) continue;
        if (!out.empty()) out += ' ';
        if (p.kind == pieceKind::word) out += "<" + p.text + ">";
        if (p.kind == pieceKind::other) out += p.text;
        if (p.kind == pieceKind::sentenceEnd) out += "|";
    }
    return out;
}

// The pieces put together again, sentence ends left out.
std::string joined(const std::vector<recorded>& pieces) {
    std::string out;
    // The text of every piece is added, whatever its kind, so the comparison with the input also
    // requires that sentence ends carry no text.
    for (const recorded& p : pieces) out += p.text;
    return out;
}

struct tokenCase {
    const char* name;
    std::string text;
    std::string expected;
    textMode mode = textMode::utf8;
    std::string language = {};
};

const std::vector<tokenCase>& tokenCases() {
    static const std::vector<tokenCase> cases = {
        {"apostrophe inside", "don't stop", "<don't> <stop> |"},
        {"elision", "l'homme et l\u2019amie", "<l'homme> <et> <l\u2019amie> |"},
        {"apostrophe at the edges", "'tis the dogs' toys", "' <tis> <the> <dogs> ' <toys> |"},
        {"hyphen inside", "Baden-W\u00fcrttemberg R2-D2", "<Baden-W\u00fcrttemberg> <R2-D2> |"},
        {"hyphens at the edges and doubled", "-ish end- a--b", "- <ish> <end> - <a> -- <b> |"},
        {"unicode hyphens", "e\u2010mail, e\u2013mail", "<e\u2010mail> , <e> \u2013 <mail> |"},
        {"digits", "3.14 and 1,000 at 13:45, 2/3 or 4.", "<3.14> <and> <1,000> <at> <13:45> , <2/3> <or> <4> . |"},
        {"punctuation one by one", "Hello, world!", "<Hello> , <world> ! |"},
        {"symbols", "$5 + \u20ac3", "$ <5> + \u20ac <3> |"},
        {"sentence end needs white space", "Ende. Neu.Weiter", "<Ende> . | <Neu> . <Weiter> |"},
        {"ellipsis", "Wait... what?! Hm\u2026 ok", "<Wait> ... | <what> ?! | <Hm> \u2026 | <ok> |"},
        {"closing marks after the end", "He said \"Stop.\" Then (yes.) no",
         "<He> <said> \" <Stop> . \" | <Then> ( <yes> . ) | <no> |"},
        {"abbreviations end no sentence", "e.g. this, J. Smith, U.S.", "<e.g.> <this> , <J.> <Smith> , <U.S.> |"},
        {"blank line", "line one\n\nline two", "<line> <one> | <line> <two> |"},
        {"blank line with white space and CR LF", "a\r\n \t\r\nb\nc", "<a> | <b> <c> |"},
        {"no empty sentences", ".\n\n\n\nx.  \n\n", ". | <x> . |"},
        {"combining marks", "\u041c\u043e\u0441\u043a\u0432\u0430\u0301 \u2014 \u0441\u0442\u043e\u043b\u0438\u0446\u0430.",
         "<\u041c\u043e\u0441\u043a\u0432\u0430\u0301> \u2014 <\u0441\u0442\u043e\u043b\u0438\u0446\u0430> . |"},
        {"joiner inside a word", "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u061f",
         "<\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645> \u061f |"},
        {"devanagari", "\u0928\u092e\u0938\u094d\u0924\u0947\u0964 \u0967\u0968",
         "<\u0928\u092e\u0938\u094d\u0924\u0947> \u0964 | <\u0967\u0968> |"},
        {"ideographic stop needs no space", "\u6771\u4eac\u3002\u300d\u5927\u962a\u3002",
         "<\u6771\u4eac> \u3002 \u300d | <\u5927\u962a> \u3002 |"},
        {"greek question mark", "\u03c4\u03b9\u037e \u03bd\u03b1\u03b9", "<\u03c4\u03b9> \u037e | <\u03bd\u03b1\u03b9> |"},
        {"no-break space and byte-order mark separate", "\xef\xbb\xbf" "a\u00a0b", "<a> <b> |"},
        {"not UTF-8 counts as letters", "caf\xe9! \x80x", "<caf\xe9> ! | <\x80x> |"},
        {"cut sequence at the end", "ab\xc3", "<ab\xc3> |"},
        {"byte mode", "caf\xe9 na\xefve, don't.", "<caf\xe9> <na\xefve> , <don't> . |", textMode::bytes},
        {"byte mode sees no unicode punctuation", "a\xe2\x80\x94" "b. c", "<a\xe2\x80\x94" "b> . | <c> |",
         textMode::bytes},
        {"runs of punctuation", "No--never!!! Well.... :) ok ;-) ``quoted'' ***",
         "<No> -- <never> !!! | <Well> .... | :) <ok> ;-) `` <quoted> '' *** |"},
        {"mixed punctuation is cut", "(yes).\" no", "( <yes> ) . \" | <no> |"},
        {"URLs and addresses", "See http://x.org/a_b?c=1). Or www.x.de, me.too@mail.example.com!",
         "<See> http://x.org/a_b?c=1 ) . | <Or> www.x.de , me.too@mail.example.com ! |"},
        {"names with a known domain or file extension", "Get-A-House.com/new and notes.pdf, A&E.",
         "Get-A-House.com/new <and> <notes.pdf> , <A&E> . |"},
        {"an initial keeps its point unless the text ends", "Vitamin A. J. Smith saw A.\n\nNext A.",
         "<Vitamin> <A.> <J.> <Smith> <saw> <A> . | <Next> <A> . |"},
        {"letter groups with points", "i.e. U.S. t.ex. x.y.z.w", "<i.e.> <U.S.> <t.ex.> <x.y.z.w> |"},
        {"english cuts hyphens but for prefixes and telephone numbers", "search-engine non-stop 713-853-3989 5-3 don't",
         "<search> - <engine> <non-stop> <713-853-3989> <5> - <3> <don't> |", textMode::utf8, "en"},
        {"english units after numbers", "at 5pm, 35mm film, 3rd row",
         "<at> <5> <pm> , <35> <mm> <film> , <3rd> <row> |", textMode::utf8, "en"},
        {"english abbreviations", "Dr. Who vs. Mr. Smith.", "<Dr.> <Who> <vs.> <Mr.> <Smith> . |", textMode::utf8,
         "en"},
        {"german quotes, ordinals and marks", "``Ja'' am 5. Mai, nein!! im Jahr 1990.",
         "`` <Ja> '' <am> <5.> <Mai> , <nein> ! ! | <im> <Jahr> <1990> . |", textMode::utf8, "de"},
        {"german hyphens", "US-Soldaten", "<US> - <Soldaten> |", textMode::utf8, "de"},
        {"french elisions", "L'homme qu'il voit jusqu\u2019\u00e0 aujourd'hui, c'est-\u00e0-dire l'on",
         "<L'> <homme> <qu'> <il> <voit> <jusqu\u2019> <\u00e0> <aujourd'hui> , <c'est-\u00e0-dire> <l'on> |",
         textMode::utf8, "fr"},
        {"french hyphenated pronouns", "Va-t-il venir? dit-elle \u00e0 Montigny-le-Roi, rendez-vous",
         "<Va> <-t-il> <venir> ? | <dit> <-elle> <\u00e0> <Montigny-le-Roi> , <rendez-vous> |", textMode::utf8, "fr"},
        {"french numbers and hours",
         "Les 80 000 habitants, 1 234 567 km, en 2010 300 fois, 3  000, \u00e0 20h30 (12H).",
         "<Les> <80 000> <habitants> , <1 234 567> <km> , <en> <2010> <300> <fois> , <3> <000> , <\u00e0> <20> <h> "
         "<30> ( <12> <H> ) . |",
         textMode::utf8, "fr"},
        {"dutch quotes, apostrophe words and open hyphens", ",,Op 't dak'' Midden- en Oost-Europa 's-Hertogenbosch",
         ",, <Op> <'t> <dak> '' <Midden-> <en> <Oost-Europa> <'s-Hertogenbosch> |", textMode::utf8, "nl"},
        {"danish ordinals and abbreviations", "den 3. maj kl. 10 ca. 20 kr. i alt 3.",
         "<den> <3.> <maj> <kl.> <10> <ca.> <20> <kr.> <i> <alt> <3> . |", textMode::utf8, "da"},
        {"a language without rules of its own is generic", "search-engine 5. l'homme",
         "<search-engine> <5> . | <l'homme> |", textMode::utf8, "es"},
        {"empty input", "", ""},
        {"white space only", " \n\n\t", ""},
    };
    return cases;
}

TEST(tokeniser, cutsTextIntoWordsOtherPiecesAndSentences) {
    for (const tokenCase& c : tokenCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<recorded> pieces = cut({c.text}, c.mode, c.language);
        EXPECT_EQ(shown(pieces), c.expected);
        // Nothing is lost or added: the text can be written back as it came.
        EXPECT_EQ(joined(pieces), c.text);
    }
}

TEST(tokeniser, anyChunkingGivesTheSamePieces) {
    for (const tokenCase& c : tokenCases()) {
        SCOPED_TRACE(c.name);
        const std::string shownWhole = shown(cut({c.text}, c.mode, c.language));
        // Every cut in two, including cuts inside UTF-8 sequences and words.
        for (size_t at = 0; at <= c.text.size(); ++at)
            EXPECT_EQ(shown(cut({c.text.substr(0, at), c.text.substr(at)}, c.mode, c.language)), shownWhole)
                << "cut at " << at;
        std::vector<std::string> bytes;
        for (char b : c.text) bytes.emplace_back(1, b);
        EXPECT_EQ(shown(cut(bytes, c.mode, c.language)), shownWhole);
    }
}

TEST(tokeniser, handsOverPiecesAsSoonAsTheyAreComplete) {
    std::vector<recorded> pieces;
    tokeniser t(textMode::utf8, [&pieces](const textPiece& p) { pieces.push_back({p.kind, std::string(p.text)}); });
    t.feed("Hello, wor");
    // "wor" may go on in the next chunk; everything before it is out.
    EXPECT_EQ(shown(pieces), "<Hello> ,");
    // The space after the full stop settles the sentence end, so it is out already, while Next is
    // held back like wor before it.
    t.feed("ld. Next");
    EXPECT_EQ(shown(pieces), "<Hello> , <world> . |");
    t.feed("\xe2\x80");  // the start of U+2019: not yet decided
    EXPECT_EQ(shown(pieces), "<Hello> , <world> . |");
    // The last byte completes the apostrophe and the s after it makes it part of the word. Had the
    // two bytes before been passed on as they came, Next would have been cut off too early.
    t.feed("\x99s");
    t.finish();
    EXPECT_EQ(shown(pieces), "<Hello> , <world> . | <Next\u2019s> |");
}

// A run that ends in a point waits for what follows; settle hands it over
// as if the text ended there.
TEST(tokeniser, aRunWithAPointWaitsForWhatFollowsUnlessSettled) {
    std::vector<recorded> pieces;
    tokeniser t(textMode::utf8, [&pieces](const textPiece& p) { pieces.push_back({p.kind, std::string(p.text)}); });
    t.feed("by J. ");
    EXPECT_EQ(shown(pieces), "<by>");
    t.feed("Smith and vitamin A.\n");
    EXPECT_EQ(shown(pieces), "<by> <J.> <Smith> <and> <vitamin>");
    t.settle();
    EXPECT_EQ(shown(pieces), "<by> <J.> <Smith> <and> <vitamin> <A> . |");
    t.finish();
    EXPECT_EQ(joined(pieces), "by J. Smith and vitamin A.\n");
}

// The rules look words up by binary search: every list must be sorted.
TEST(tokeniser, everyLanguageHasItsRulesWithSortedLists) {
    for (const char* code : {"da", "de", "en", "fr", "nl", "sv"}) {
        SCOPED_TRACE(code);
        const tokenRules& r = tokenRulesFor(code);
        EXPECT_EQ(r.language, code);
        EXPECT_FALSE(r.abbreviations.empty());
        for (std::span<const std::string_view> list : {r.elisions, r.hyphenClitics, r.wholeWords, r.apostropheWords,
                                                       r.abbreviations, r.hyphenPrefixes, r.numberUnits})
            EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    }
    EXPECT_EQ(tokenRulesFor("es").language, "");
    EXPECT_EQ(tokenRulesFor("").language, "");
}

TEST(tokeniser, cutsOverlongRunsIntoWordsOfBoundedLength) {
    // The second substr below throws when the run is shorter than 1000 characters, so longestWord
    // must be at least 995. The limit has to hold across the chunk border: the first word fills up
    // from both chunks and the five letters left over make the second.
    const std::string run(tokeniser::longestWord + 5, 'a');
    const std::vector<recorded> pieces = cut({run.substr(0, 1000), run.substr(1000)});
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text.size(), tokeniser::longestWord);
    EXPECT_EQ(pieces[1].text, "aaaaa");
    EXPECT_EQ(pieces[2].kind, pieceKind::sentenceEnd);
}

}  // namespace
}  // namespace brantle

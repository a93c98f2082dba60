#include "lemmatise/conlluEvaluation.h"

#include <cstdio>
#include <istream>
#include <vector>

#include "base/boundedLine.h"
#include "text/casePolicy.h"
#include "unicode/lowerCase.h"

namespace brantle {

namespace {

void count(conlluScore::tally& t, bool right) {
    ++t.words;
    t.right += right;
}

std::string percent(const conlluScore::tally& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", t.words ? 100.0 * double(t.right) / double(t.words) : 0.0);
    return text;
}

std::string line(const char* what, const conlluScore::tally& t) {
    return std::string(what) + std::to_string(t.right) + " of " + std::to_string(t.words) + " (" + percent(t) + ")\n";
}

}  // namespace

void scoreConllu(std::istream& in, const taggedLemmaSource& source, const std::function<bool()>& lastSeen,
                 const conlluDiagnostic& report, conlluScore& score) {
    score.knowsSeen = static_cast<bool>(lastSeen);
    std::vector<std::string> found;
    conlluReader reader(in);
    while (reader.next()) {
        if (reader.kind() == conlluLineKind::malformed) {
            ++score.malformed;
            if (report) report(reader.lineNumber(), reader.problem());
        }
        if (reader.kind() != conlluLineKind::word) continue;
        const conlluColumns& columns = reader.columns();
        found.clear();
        source(columns[1], columns[3], reader.sentenceStart(), found);
        const std::string_view given = found.empty() || found[0].empty() ? columns[1] : std::string_view(found[0]);
        const std::string_view gold = columns[2];
        const bool right = given == gold;
        count(score.all, right);
        count(score.identity, columns[1] == gold);
        count(score.caseInsensitive,
              right || toLowerText(given, textMode::utf8) == toLowerText(gold, textMode::utf8));
        count(score.byUpos[std::string(columns[3])], right);
        if (lastSeen) count(lastSeen() ? score.seen : score.unseen, right);
    }
    if (reader.cut()) {
        ++score.malformed;
        if (report) report(reader.lineNumber(), "line longer than " + std::to_string(longestLine) + " bytes; the rest is not read");
    }
}

std::string conlluScoreText(const conlluScore& s, bool brief) {
    if (brief) {
        char text[160];
        std::snprintf(text, sizeof text, "%llu\t%llu\t%.2f\t%.2f\t%.2f\n", static_cast<unsigned long long>(s.all.words),
                      static_cast<unsigned long long>(s.all.right),
                      s.all.words ? 100.0 * double(s.all.right) / double(s.all.words) : 0.0,
                      s.all.words ? 100.0 * double(s.identity.right) / double(s.all.words) : 0.0,
                      s.all.words ? 100.0 * double(s.caseInsensitive.right) / double(s.all.words) : 0.0);
        return text;
    }
    std::string text = line("lemmas right: ", s.all);
    text += line("lemma = form (baseline): ", s.identity);
    text += line("right but for case: ", s.caseInsensitive);
    if (s.knowsSeen) {
        text += line("seen in training: ", s.seen);
        text += line("unseen in training: ", s.unseen);
    }
    text += "by UPOS (words, right):\n";
    for (const auto& [upos, t] : s.byUpos)
        text += "  " + upos + "\t" + std::to_string(t.words) + "\t" + percent(t) + "\n";
    return text;
}

}  // namespace brantle

#include "tree/competition/competition.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "base/console.h"
#include "base/failure.h"
#include "rules/rulePair.h"

namespace brantle {

namespace {

// Sums are taken in 64 bits: weighted or multiplied counts of large word
// lists must not wrap around.
using sum = int64_t;

inline int rank(sum a, sum b) { return a > b ? -1 : (a < b ? 1 : 0); }

// Compares by each criterion in turn; the first that differs decides.
template <typename... Criteria>
inline int lexicographic(const candidateRule& a, const candidateRule& b, Criteria... criteria) {
    int result = 0;
    ((result == 0 ? (result = rank(criteria(a), criteria(b))) : 0), ...);
    return result;
}

#define CRITERION(expr) [](const auto& v) -> sum { \
        const sum RR = v.RR, WR = v.WR, RW = v.RW, WW = v.WW, RN = v.RN, WN = v.WN; \
        (void)RR, (void)WR, (void)RW, (void)WW, (void)RN, (void)WN; \
        return expr; }

// Score of v under the row of four weights starting at s.
inline sum score(const candidateRule& v, const int32_t* weights, int s) {
    const int32_t* w = weights + s;
    return sum(w[0]) * v.RR + sum(w[1]) * v.WR + sum(w[2]) * v.RW + sum(w[3]) * v.WW;
}

inline int firstRow(const competition& c) {
    int s = c.bandOffset > c.minparmsoff ? c.bandOffset : c.minparmsoff;
    return s < 0 ? 0 : s;
}

}  // namespace

// A fixed function by three criteria (name), and the key of the counts it
// ranks by (nameKey).
#define LEXICOGRAPHIC(name, first, second, third)                                                   \
    int name(const candidateRule& a, const candidateRule& b) {                                       \
        return lexicographic(a, b, CRITERION(first), CRITERION(second), CRITERION(third));           \
    }                                                                                                \
    rankKey name##Key(const candidateCounts& v) {                                                    \
        return {CRITERION(first)(v), CRITERION(second)(v), CRITERION(third)(v)};                     \
    }

LEXICOGRAPHIC(fairly_good, RR + WR, WR + WW + RN, RR + WR + RN)
LEXICOGRAPHIC(even_better, RR + WR, RR + WR + RN, WR + WW + RN)
LEXICOGRAPHIC(affiksFEW3, RR + WR + RN, RR + WR, WR + WW + RN)
LEXICOGRAPHIC(affiksFEW2, 2 * RR + WR + RN, RR + WR + RN, WR + WW + RN)
LEXICOGRAPHIC(fixNA, WR + RN + WN, RR + WR + RN, WR + RN)
LEXICOGRAPHIC(fruit, RR + WR, RR + WR + RN, WR + RN + WN)
LEXICOGRAPHIC(ice, RR + WR + RN, RR + WR, WR + RN + WN)
LEXICOGRAPHIC(pisang, RR + WR, WR + RN + WN, RR + WR + RN)
LEXICOGRAPHIC(kiwi, RR + WR, RR + WR + RN + WN, WR + RN)
LEXICOGRAPHIC(carrot, 4 * RR + 4 * WR + RN, RR + WR + RN, WR + RN + WN)
LEXICOGRAPHIC(peen, 3 * RR + 3 * WR + RN, RR + WR + RN, WR + RN + WN)
LEXICOGRAPHIC(beet, 2 * RR + 2 * WR + RN, RR + WR + RN, WR + RN + WN)
LEXICOGRAPHIC(sugar, 2 * RR + WR + RN, RR + WR + RN, WR + RN + WN)
LEXICOGRAPHIC(affiksFEW2org, RR + WR - RW, WR - RW, RN - WN)
LEXICOGRAPHIC(honey, 2 * RR + WR, RR + WR, WR)
LEXICOGRAPHIC(koud, 6 * WR + WW - 5 * RW, WR - 6 * RW, RR - WW)

#undef LEXICOGRAPHIC
#undef CRITERION

namespace {

// Each lexicographic function beside the key it ranks by.
struct keyedFunction {
    fixedFunction function;
    keyFunction key;
};
const keyedFunction keyedFunctions[] = {
    {fairly_good, fairly_goodKey}, {even_better, even_betterKey}, {affiksFEW3, affiksFEW3Key},
    {affiksFEW2, affiksFEW2Key},   {fixNA, fixNAKey},             {fruit, fruitKey},
    {ice, iceKey},                 {pisang, pisangKey},           {kiwi, kiwiKey},
    {carrot, carrotKey},           {peen, peenKey},               {beet, beetKey},
    {sugar, sugarKey},             {affiksFEW2org, affiksFEW2orgKey}, {honey, honeyKey},
    {koud, koudKey},
};

}  // namespace

int affiksFEW(const candidateRule& a, const candidateRule& b) {
    // Only a's counts pick the regime, so the order is not symmetric.
    const sum total = sum(a.RR) + a.RW + a.WR + a.WW + a.RN + a.WN;
    return total <= 2 ? even_better(a, b) : affiksFEW3(a, b);
}

keyFunction rankKeyOf(fixedFunction f) {
    for (const keyedFunction& k : keyedFunctions)
        if (k.function == f) return k.key;
    return nullptr;
}

bool ranksStrictly(const competition& comp) {
    // The lexicographic fixed functions: every one but affiksFEW, whose
    // regime is picked by its first argument alone.
    return comp.weighted == nullptr && rankKeyOf(comp.fixed) != nullptr;
}

int parms(const candidateRule& a, const candidateRule& b, competition& state) {
    if (a.RR == b.RR && a.WR == b.WR && a.RW == b.RW && a.WW == b.WW) return 0;
    // s + 4 <= 12 equals s < 12 for row starts and never reads past the weights.
    for (int s = firstRow(state); s + 4 <= 12; s += 4) {
        const sum sa = score(a, state.weights, s), sb = score(b, state.weights, s);
        if (sa != sb) {
            ++state.rowDecisions[s / 4];
            return sa > sb ? -1 : 1;
        }
    }
    ++state.rowDecisions[3];
    return 0;
}

int comp_parms0_off(const candidateRule& a, const candidateRule& b, competition& state) {
    const int limit = state.weightCount < 12 ? state.weightCount : 12;
    for (int s = firstRow(state); s + 4 <= limit; s += 4) {
        const sum sa = score(a, state.weights, s), sb = score(b, state.weights, s);
        if (sa != sb) return sa > sb ? -1 : 1;
    }
    return 0;
}

const competitionEntry competitionFunctions[20] = {
    {true, "0", "parms", nullptr, parms},
    {false, "1", "fairly_good", fairly_good, nullptr},
    {false, "2", "even_better", even_better, nullptr},
    {false, "3", "affiksFEW3", affiksFEW3, nullptr},
    {false, "4", "affiksFEW", affiksFEW, nullptr},
    {false, "5", "affiksFEW2", affiksFEW2, nullptr},
    {false, "6", "fixNA", fixNA, nullptr},
    {false, "7", "fruit", fruit, nullptr},
    {false, "8", "ice", ice, nullptr},
    {false, "9", "pisang", pisang, nullptr},
    {false, "10", "kiwi", kiwi, nullptr},
    {false, "11", "carrot", carrot, nullptr},
    {false, "12", "peen", peen, nullptr},
    {false, "13", "beet", beet, nullptr},
    {false, "14", "sugar", sugar, nullptr},
    {false, "15", "affiksFEW2org", affiksFEW2org, nullptr},
    {false, "16", "honey", honey, nullptr},
    {false, "17", "koud", koud, nullptr},
    {false, "18", "parms0", nullptr, comp_parms0_off},
    {false, "19", "parmsoff", nullptr, comp_parms0_off},
};

// Weights per row in the order RR, WR, RW, WW.
const bestsEntry bests[24] = {
    {false, "da", 3, {0, 14, -16, 2, /**/ -2, 19, -42, 12, /**/ 1, 45, -50, 19}},
    {true, "da", 3, {7, 31, -24, 1, /**/ 1, 45, -83, 4, /**/ -3, 26, -36, 14}},
    {false, "daSP", 2, {1, 1068, -1263, 309, /**/ -1, 2, -17, 32, /**/ 0, 0, 0, 0}},
    {false, "en", 3, {0, 0, 0, 0, /**/ 0, 123, -101, 30, /**/ 7, 77, -63, 47}},
    {true, "en", 4, {0, 1, 0, 1, /**/ 0, 9, -7, 3, /**/ -7, -8, -12, 4}},
    {false, "fr", 3, {0, 262, -304, 47, /**/ 3, 433, -833, 19, /**/ 16, 288, -1440, 144}},
    {true, "fr", 3, {0, 470, -537, 28, /**/ 219, 255, -43, 2, /**/ -4, 89, -112, 27}},
    {false, "ge", 3, {0, 0, 0, 0, /**/ 0, 189, -165, 28, /**/ 7, 165, -213, 121}},
    {true, "ge", 4, {0, 0, 0, 0, /**/ 0, 21, -19, 2, /**/ -11, 25, -25, 25}},
    {false, "is", 3, {2, 771, -640, 213, /**/ -72, 496, -1152, 376, /**/ 0, 512, -1792, -256}},
    {true, "is", 3, {-15, 269, -174, 126, /**/ 416, 589, -136, 51, /**/ -30, 528, -2044, 215}},
    {false, "la", 3, {1, 289, -273, 27, /**/ 16, 808, -408, 512, /**/ -448, 384, -896, 320}},
    {true, "la", 3, {368, 1051, -20, -440, /**/ -1416, -310, -1984, 8, /**/ -832, 416, -1488, 16}},
    {false, "el", 3, {0, 611, -655, 126, /**/ 2, 356, -317, 75, /**/ 32, 576, -1024, 32}},
    {true, "el", 3, {0, 0, 0, 0, /**/ 0, 988, -929, 243, /**/ 1, 549, -531, 72}},
    {false, "ru", 3, {0, 196, -203, 9, /**/ 1, 147, -195, 27, /**/ -1, 291, -743, 201}},
    {true, "ru", 3, {0, 70, -78, 11, /**/ 0, 121, -162, 20, /**/ 32, -192, -511, 161}},
    {false, "nl", 3, {0, 738, -926, 83, /**/ -1, 16, -255, 6, /**/ 8, 544, -1144, 80}},
    {true, "nl", 3, {0, 5, -5, 1, /**/ 0, 31, -31, 1, /**/ 0, 24, -47, 1}},
    {false, "pl", 3, {0, 55, -76, 3, /**/ 4, 181, -177, 113, /**/ 68, 195, -151, 60}},
    {false, "sl", 3, {0, 505, -663, 20, /**/ -77, 856, -1263, 297, /**/ -768, 640, -1024, 768}},
    {true, "sl", 3, {763, 537, -90, -258, /**/ 540, 1508, -1252, 38, /**/ -1488, -704, -1792, 272}},
    {false, "sv", 3, {0, 691, -793, 120, /**/ 2, 586, -1540, 440, /**/ -432, 512, -1024, 16}},
    {true, "sv", 3, {0, 608, -608, 1, /**/ -1, 600, -584, 80, /**/ -82, 450, -1022, 334}},
};

int findBests(const char* language, bool suffixOnly) {
    if (!language) return -1;
    for (int j = 0; j < 24; ++j) {
        const bestsEntry& b = bests[j];
        if (b.suffixOnly == suffixOnly && std::strncmp(b.langbase, language, std::strlen(b.langbase)) == 0)
            return j;
    }
    return -1;
}

namespace {

const char* truth(bool b) { return b ? "true" : "false"; }

void writeParameterFile(const char* parametersPath, int j, const competition& chosen) {
    FILE* f = std::fopen(parametersPath, "w");
    if (!f) return;  // a parameter file that cannot be made is simply not written
    const bestsEntry& b = bests[j];
    std::fprintf(f, "bests[%d].suffixonly == [%s]\nbests[%d].langbase == [%s]\n", j, truth(b.suffixOnly), j,
                 b.langbase);
    std::fprintf(f, "comp = comp_parms0_off\n");
    std::fprintf(f, "bests[%d].rows == [%d]\n", j, b.rows);
    std::fprintf(f, "  R->R  W->R  R->W  W->W\n");
    for (int k = 0; k < chosen.weightCount; ++k) {
        if (k % 4 == 0) std::fputc('\n', f);
        std::fprintf(f, "%6d", chosen.weights[k]);
    }
    std::fputc('\n', f);
    std::fclose(f);
}

[[noreturn]] void noParameters(const char* functionname, const char* language) {
    std::string message = language ? formatted("No parameters defined for \"%s\"\nChoose one of:\n", language)
                                : formatted("No language code given (-e option) for competition function "
                                            "%s\nChoose one of:\n",
                                            functionname);
    for (const bestsEntry& b : bests) message += formatted("\t%s %s\n", b.langbase, b.suffixOnly ? "suffix" : "affix");
    if (language) message += formatted("Or find optimal parameters for %s and put these in comp.\n", language);
    throw error(errorKind::usage, message, -1);
}

}  // namespace

bool setCompetitionFunction(competition& c, const competitionRequest& request, bool& searchParameters) {
    const char* const functionname = request.function;
    const char* const language = request.language;
    const bool suffixOnly = request.suffixOnly;
    const char* const parametersPath = request.parametersPath;
    const bool verbose = request.verbose;
    FILE* const out = request.out;
    std::fprintf(out, "setCompetitionFunction(functionname:%s,extra:%s,suffixonly:%s,parmstxt:%s)",
                 orNull(functionname), orNull(language), truth(suffixOnly), orNull(parametersPath));
    if (!functionname) return false;
    const competitionEntry* chosen = nullptr;
    for (const competitionEntry& e : competitionFunctions) {
        if (std::strcmp(functionname, e.index) == 0 || std::strcmp(functionname, e.name) == 0) {
            chosen = &e;
            break;
        }
    }
    if (!chosen) return false;
    searchParameters = chosen->searchParameters;
    c.fixed = chosen->fixed;
    c.weighted = chosen->weighted;

    if (c.weighted == comp_parms0_off) {
        const int j = findBests(language, suffixOnly);
        if (j < 0) noParameters(functionname, language);
        const bestsEntry& b = bests[j];
        std::fprintf(out, "bests[%d].suffixonly == [%s] bests[%d].langbase == [%s]\n", j, truth(b.suffixOnly), j,
                     b.langbase);
        std::fprintf(out, "comp = comp_parms0_off\n");
        std::fprintf(out, "bests[%d].rows == [%d]\n", j, b.rows);
        c.weightCount = b.rows * 4 < 12 ? b.rows * 4 : 12;
        for (int k = 0; k < c.weightCount; ++k) c.weights[k] = b.weights[k];
        if (parametersPath) writeParameterFile(parametersPath, j, c);
        if (verbose) std::fprintf(out, "comp_parms0_off\n");
    }

    if (c.weightCount > 0) {
        for (int k = 0; k < c.weightCount; ++k) {
            if (c.weights[k] != 0) {
                c.minparmsoff = k & ~3;  // the start of its row
                break;
            }
        }
    }
    if (verbose) std::fprintf(out, "minparmsoff = %d \n", c.minparmsoff);
    return true;
}

}  // namespace brantle

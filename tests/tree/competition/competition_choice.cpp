#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "base/settings.h"
#include "base/failure.h"
#include "tree/competition/competition.h"

namespace brantle {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string tempPath(const char* name) {
    return ::testing::TempDir() + name + std::to_string(::getpid());
}

// The competition that the choices of a test fill in (each test runs in a
// process of its own) and the verbose setting they are made with.
competition comp;
bool verbose = false;

bool choose(const char* name, const char* language = "en", bool suffix = false, const char* parametersPath = nullptr) {
    bool searchParameters = false;
    return setCompetitionFunction(comp, {name, language, suffix, parametersPath, verbose, stdout}, searchParameters);
}

TEST(CompetitionChoice, EveryEntryIsFoundByIndexAndByName) {
    EXPECT_EQ(competition{}.fixed, koud);  // the starting value
    for (const competitionEntry& e : competitionFunctions) {
        for (const char* key : {e.index, e.name}) {
            comp = competition{};
            comp.fixed = nullptr;
            bool searchParameters = !e.searchParameters;
            ::testing::internal::CaptureStdout();
            EXPECT_TRUE(setCompetitionFunction(comp, {key, "en", false, nullptr, false, stdout}, searchParameters))
                << key;
            ::testing::internal::GetCapturedStdout();
            EXPECT_TRUE(comp.fixed == e.fixed && comp.weighted == e.weighted) << key;
            EXPECT_EQ(searchParameters, e.searchParameters) << key;
        }
    }
    EXPECT_EQ(competitionFunctions[0].weighted, parms);
    EXPECT_TRUE(competitionFunctions[0].searchParameters);
    EXPECT_EQ(competitionFunctions[18].weighted, comp_parms0_off);
    EXPECT_EQ(competitionFunctions[19].weighted, comp_parms0_off);
    EXPECT_EQ(competitionFunctions[17].fixed, koud);
    for (const competitionEntry& e : competitionFunctions)
        EXPECT_NE(e.fixed == nullptr, e.weighted == nullptr) << e.name;
    for (int i = 1; i < 20; ++i) EXPECT_FALSE(competitionFunctions[i].searchParameters) << i;
}

TEST(CompetitionChoice, OnlyWholeNamesMatch) {
    comp.fixed = fruit;
    for (const char* name : {"20", "Koud", "koud ", "", "parms0x", "01", "-1"}) {
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(choose(name)) << name;
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(comp.fixed, fruit) << name;
    }
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(choose(nullptr));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "setCompetitionFunction(functionname:(null),extra:en,suffixonly:false,parmstxt:(null))");
}

TEST(CompetitionChoice, ConsoleLine) {
    ::testing::internal::CaptureStdout();
    choose("koud", nullptr, true, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "setCompetitionFunction(functionname:koud,extra:(null),suffixonly:true,parmstxt:(null))");

    verbose = true;
    ::testing::internal::CaptureStdout();
    choose("3", "nl", false, "/nonexistent-directory/parms.txt");
    EXPECT_EQ(
        ::testing::internal::GetCapturedStdout(),
        "setCompetitionFunction(functionname:3,extra:nl,suffixonly:false,parmstxt:/nonexistent-directory/parms.txt)"
        "minparmsoff = 0 \n");
}

TEST(CompetitionChoice, BestsLookupTakesTheFirstPrefixOfTheSameMode) {
    struct lookup {
        const char* language;
        bool suffix;
        int row;
    };
    for (const lookup& l : std::initializer_list<lookup>{
             {"da_suffix", true, 1},
             {"daSP", false, 0},  // "da" comes first, so row 2 is never chosen
             {"daSP", true, 1},
             {"en", true, 4},
             {"english", false, 3},
             {"en_suffix", true, 4},
             {"sv", true, 23},
             {"pl", false, 19},
             {"pl", true, -1},  // no suffix set for this code
             {"d", false, -1},  // shorter than every code
             {"xx", false, -1},
             {"", false, -1},
             {nullptr, false, -1},
         }) {
        EXPECT_EQ(findBests(l.language, l.suffix), l.row) << (l.language ? l.language : "(null)") << " " << l.suffix;
    }
}

TEST(CompetitionChoice, BestsRowLoadsItsWeights) {
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(choose("parmsoff", "da_suffix", true));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "setCompetitionFunction(functionname:parmsoff,extra:da_suffix,suffixonly:true,parmstxt:(null))"
              "bests[1].suffixonly == [true] bests[1].langbase == [da]\n"
              "comp = comp_parms0_off\n"
              "bests[1].rows == [3]\n");
    EXPECT_EQ(comp.weighted, comp_parms0_off);
    EXPECT_EQ(comp.weightCount, 12);
    const int32_t expected[12] = {7, 31, -24, 1, 1, 45, -83, 4, -3, 26, -36, 14};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(comp.weights[k], expected[k]) << k;
    EXPECT_EQ(comp.minparmsoff, 0);
}

TEST(CompetitionChoice, MinparmsoffSkipsLeadingZeroRow) {
    verbose = true;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(choose("18", "en", false));  // row 3: row 0 all zero
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bests[3].rows == [3]\ncomp_parms0_off\nminparmsoff = 4 \n"), std::string::npos) << out;
    EXPECT_EQ(comp.minparmsoff, 4);
    EXPECT_EQ(comp.weights[5], 123);
}

TEST(CompetitionChoice, FourStoredRowsGiveTwelveWeights) {
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(choose("parms0", "ge_suffix", true));  // row 8: rows 4, row 0 all zero
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(comp.weightCount, 12);
    EXPECT_EQ(comp.minparmsoff, 4);
    EXPECT_EQ(comp.weights[11], 25);
}

TEST(CompetitionChoice, ParameterFileBytes) {
    const std::string path = tempPath("parms_file_");
    {
        std::ofstream old(path);
        old << "an older and much longer parameter file that must disappear entirely\n\n\n\n\n\n\n\n\n\n";
    }
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(choose("parms0", "en", true, path.c_str()));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFile(path),
              "bests[4].suffixonly == [true]\n"
              "bests[4].langbase == [en]\n"
              "comp = comp_parms0_off\n"
              "bests[4].rows == [4]\n"
              "  R->R  W->R  R->W  W->W\n"
              "\n"
              "     0     1     0     1\n"
              "     0     9    -7     3\n"
              "    -7    -8   -12     4\n");
    std::remove(path.c_str());
}

TEST(CompetitionChoice, ParameterFileOnlyForBestsAndSilentWhenItCannotOpen) {
    const std::string path = tempPath("parms_none_");
    std::remove(path.c_str());
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(choose("sugar", "en", false, path.c_str()));
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::ifstream(path).good());

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(choose("parms0", "nl", false, "/nonexistent-directory/parms.txt"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "setCompetitionFunction(functionname:parms0,extra:nl,suffixonly:false,"
              "parmstxt:/nonexistent-directory/parms.txt)"
              "bests[17].suffixonly == [false] bests[17].langbase == [nl]\n"
              "comp = comp_parms0_off\n"
              "bests[17].rows == [3]\n");
    EXPECT_EQ(comp.weighted, comp_parms0_off);
    EXPECT_EQ(comp.weights[1], 738);
}

// The message of the error that a choice without a weight set throws, for
// the program to print before it waits for a key and ends with status -1.
std::string messageWithoutParameters(const char* language) {
    ::testing::internal::CaptureStdout();
    try {
        choose("parms0", language, false);
    } catch (const error& e) {
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(e.kind(), errorKind::usage);
        EXPECT_EQ(e.exitStatus(), -1);
        return e.what();
    }
    ::testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "no error thrown";
    return "";
}

const char* const allRows =
    "Choose one of:\n"
    "\tda affix\n\tda suffix\n\tdaSP affix\n\ten affix\n\ten suffix\n\tfr affix\n\tfr suffix\n"
    "\tge affix\n\tge suffix\n\tis affix\n\tis suffix\n\tla affix\n\tla suffix\n\tel affix\n"
    "\tel suffix\n\tru affix\n\tru suffix\n\tnl affix\n\tnl suffix\n\tpl affix\n\tsl affix\n"
    "\tsl suffix\n\tsv affix\n\tsv suffix\n";

TEST(CompetitionChoice, UnknownLanguageListsEverySet) {
    EXPECT_EQ(messageWithoutParameters("xx"), std::string("No parameters defined for \"xx\"\n") + allRows +
                                                  "Or find optimal parameters for xx and put these in comp.\n");
}

TEST(CompetitionChoice, MissingLanguageCodeIsReportedNotDereferenced) {
    EXPECT_EQ(messageWithoutParameters(nullptr),
              std::string("No language code given (-e option) for competition function parms0\n") + allRows);
}

}  // namespace
}  // namespace brantle

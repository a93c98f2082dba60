#pragma once
// The command line of brantle-lemmatise.
#include <string>
#include <vector>

#include "lemmatise/lemmaChoice.h"
#include "text/casePolicy.h"
#include "text/textOutput.h"

namespace brantle {

// What a brantle-lemmatise run is asked to do.
struct lemmatiseSettings {
    std::string rules;
    std::vector<std::string> files;
    std::string separator = "\t";
    std::string columns = "123";
    std::string salt;
    bool unbuffered = false;
    unsigned jobs = 1;
    bool dump = false;
    bool evaluateMode = false;
    bool mistakes = false;
    bool brief = false;
    bool select = false;
    unsigned selectFrom = 0;
    unsigned selectTo = 0;
    // Choosing lemmas, case, running text and CoNLL-U.
    lemmaOptions choice;
    bool noBackoff = false;
    casePolicy casing = casePolicy::keep;
    bool caseGiven = false;
    bool text = false;
    bool conllu = false;
    bool overwrite = false;
    textFormat format = textFormat::tsv;
    bool formatGiven = false;
    std::string language;
    bool languageGiven = false;
    bool separatorGiven = false;
    // The models that come with brantle.
    std::string lang;
    bool listModels = false;
};

// Reads the command line into s; returns -1 to go on, otherwise the exit
// status, after printing the help, the version or what is wrong.
int parseLemmatiseArguments(int argc, char** argv, lemmatiseSettings& s);

}  // namespace brantle

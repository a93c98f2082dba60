#pragma once
// Training a tagged model from CoNLL-U: the word lines of treebank files
// give (form, UPOS, lemma) tokens; a tree is trained for the general list of
// pairs and for every tag with enough of them, and the model files of every
// cutoff hold those trees, the tokens' frequencies and how capitals were
// lemmatised.
#include <cstdint>
#include <string>
#include <vector>

#include "brantle/training.h"

namespace brantle {

struct treebankToken {
    std::string form, lemma, upos;
    bool sentenceStart = false;  // the first word of its sentence that holds a letter or a digit, or before it
};

// The word lines of a CoNLL-U file whose LEMMA is not "_" (multiword ranges
// and empty nodes left out), appended to tokens. Throws brantle::error
// (status 2) naming the file and the line when it cannot be read or a line is
// malformed.
void readTreebank(const std::string& path, std::vector<treebankToken>& tokens);

struct modelTraining {
    trainingOptions trees;           // for every tree; its cutoff decides the number of model files
    bool upos = true;                // trees and counts by tag
    size_t minTagPairs = 10;         // distinct pairs that give a tag a tree of its own
    // Pairs of a word list for the forms the tokens never showed.
    std::vector<std::pair<std::string, std::string>> lexicon;
};

struct trainedModel {
    std::vector<std::string> files;  // the model file of each cutoff, 0 first
    size_t pairs = 0;                // distinct (form, lemma) pairs
    size_t tagTrees = 0;             // tags with a tree of their own
    size_t listed = 0;               // word-list pairs kept for unseen forms
    std::string warnings;            // the trainer's warnings, tree after tree
};

trainedModel trainTaggedModel(const std::vector<treebankToken>& tokens, const modelTraining& settings);

}  // namespace brantle

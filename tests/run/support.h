#pragma once
// Helpers shared by the tests of the command line and the program entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace brantle::testing_support {

// argv for the given arguments, with the program name in front.
class argumentList {
public:
    explicit argumentList(std::vector<std::string> arguments) : texts(std::move(arguments)) {
        texts.insert(texts.begin(), "brantle");
        for (std::string& text : texts) pointers.push_back(text.data());
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(texts.size()); }
    char** argv() { return pointers.data(); }

private:
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

}  // namespace brantle::testing_support

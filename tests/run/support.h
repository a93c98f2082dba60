#pragma once
// Helpers shared by the tests of the command line and the program entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace brantle::testing_support {

// A fresh folder under the system's temporary folder, removed with the object.
class tempFolder {
public:
    tempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brantle-run-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        if (!made) ADD_FAILURE() << "cannot make a temporary folder";
        path_ = made ? made : "";
    }
    ~tempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    tempFolder(const tempFolder&) = delete;
    tempFolder& operator=(const tempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes the bytes as they are (no line-end translation).
    std::string write(const std::string& name, const std::string& content) const {
        std::string full = file(name);
        std::ofstream out(full, std::ios::binary);
        out << content;
        return full;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
};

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

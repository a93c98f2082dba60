#pragma once
// Temporary folders and whole-file reads and writes for tests that work with files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace brantle::testing_support {

// The whole content of a file ("" when it cannot be read).
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes as they are (no line-end translation).
inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// A fresh folder under the system's temporary folder, removed with the object
// (also when a test made it read-only).
class tempFolder {
public:
    tempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brantle-test-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (!made) ADD_FAILURE() << "cannot make a temporary folder";
        path_ = made ? made : "";
    }
    ~tempFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    tempFolder(const tempFolder&) = delete;
    tempFolder& operator=(const tempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string read(const std::string& name) const { return readFile(file(name)); }
    std::string write(const std::string& name, const std::string& content) const {
        writeFile(file(name), content);
        return file(name);
    }
    bool has(const std::string& name) const {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(file(name), ignored));
    }

private:
    std::string path_;
};

// Runs each test inside a fresh temporary folder, for code that writes its
// files into the current folder.
class inTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        ASSERT_FALSE(scratch.path().empty());
        std::filesystem::current_path(scratch.path());
        dir = scratch.path();
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    tempFolder scratch;
    std::filesystem::path previous;
    std::filesystem::path dir;  // the folder the test runs in
};

}  // namespace brantle::testing_support

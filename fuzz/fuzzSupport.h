#pragma once
// What the fuzz targets share: private temporary folders, whole-file writes
// and a sink for the messages of the code under test.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace brantle::fuzzing {

// A fresh folder under the system's temporary folder, removed with the object.
class tempFolder {
public:
    tempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brantle-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) __builtin_trap();
        path_ = pattern;
    }
    ~tempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    tempFolder(const tempFolder&) = delete;
    tempFolder& operator=(const tempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes the bytes as they are; a file that cannot be written stops the run,
// as every later step would test nothing.
inline void writeFile(const std::string& path, std::string_view bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) __builtin_trap();
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) __builtin_trap();
    std::fclose(f);
}

// /dev/null, opened once for the whole fuzzing process.
inline FILE* nullSink() {
    static FILE* sink = std::fopen("/dev/null", "wb");
    if (!sink) __builtin_trap();
    return sink;
}

// Stops the run with a crash that libFuzzer records when an expectation of
// the target fails.
inline void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace brantle::fuzzing

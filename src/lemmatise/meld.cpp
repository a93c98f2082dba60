#include "lemmatise/meld.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace brantle {

bool meldRules(const ruleFile& first, const ruleFile& second, std::string& out, std::string& error) {
    const std::string& a = first.bytes();
    const std::string& b = second.bytes();
    if (a.size() + b.size() > 0x7FFFFFFCu) {
        error = "the combined rule file would be too large";
        return false;
    }
    out.clear();
    out.reserve(a.size() + b.size());
    out = a;
    const size_t last = first[first.roots().back()].position;
    const uint32_t offset = static_cast<uint32_t>(a.size() - last);
    for (int k = 0; k < 4; ++k) out[last + k] = static_cast<char>(offset >> (8 * k) & 0xFF);
    out += b;
    return true;
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error) {
    std::random_device seed;
    std::mt19937_64 random(seed() ^ (uint64_t{seed()} << 32));
    std::string temporary;
    FILE* f = nullptr;
    for (int attempt = 0; attempt < 100 && !f; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%012llx~",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        temporary = path + suffix;
        f = std::fopen(temporary.c_str(), "wbx");  // fails when the name is taken
        if (!f && errno != EEXIST) break;
    }
    if (!f) {
        error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool flushed = std::fflush(f) == 0;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool meldRuleFiles(const std::string& first, const std::string& second, const std::string& output,
                   std::string& error) {
    ruleFile a;
    ruleFile b;
    std::string bytes;
    if (a.load(first, error) && b.load(second, error) && meldRules(a, b, bytes, error) &&
        replaceFile(output, bytes, error))
        return true;
    error = "rulemeld: " + error + "\n";
    return false;
}

}  // namespace brantle

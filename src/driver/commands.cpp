#include "driver/commands.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

extern char** environ;

namespace brantle {

bool copyFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    std::vector<char> block(1 << 16);
    bool ok = true;
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) {
        if (std::fwrite(block.data(), 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (std::fclose(out) != 0) ok = false;
    // A half-written copy must not pass for a rule file: the final renaming
    // would put it over the rules it was copied from.
    if (!ok) std::remove(to.c_str());
    return ok;
}

namespace {

// The path of the running executable, or empty when it cannot be read.
std::string executablePath() {
    std::vector<char> self(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
        if (n < 0) return {};
        // A result that fills the buffer may have been cut short.
        if (static_cast<size_t>(n) < self.size()) return std::string(self.data(), static_cast<size_t>(n));
        self.resize(self.size() * 2);
    }
}

}  // namespace

std::string rulemeldProgram() {
    std::string path = executablePath();
    if (!path.empty()) {
        size_t slash = path.rfind('/');
        if (slash != std::string::npos) {
            std::string beside = path.substr(0, slash + 1) + "rulemeld";
            if (access(beside.c_str(), X_OK) == 0) return beside;
        }
    }
    return "rulemeld";
}

bool runRulemeld(const std::string& first, const std::string& second, const std::string& output) {
    std::string program = rulemeldProgram();
    std::vector<char*> argv = {const_cast<char*>("rulemeld"), const_cast<char*>(first.c_str()),
                               const_cast<char*>(second.c_str()), const_cast<char*>(output.c_str()),
                               nullptr};
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid;
    int rc = program.find('/') == std::string::npos
                 ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                 : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace brantle

#include "cleanupOnSignal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace brantle {

namespace {

constexpr int slotCount = 64;
constexpr size_t longestPath = 4096;

// A slot is free (0), being filled or emptied (1), or holds a live path (2);
// the handler reads only live slots.
struct slot {
    std::atomic<int> state{0};
    char path[longestPath];
};
static_assert(std::atomic<int>::is_always_lock_free);

slot table[slotCount];
char killAt[256];

void removeAndEnd(int signal) {
    for (slot& s : table)
        if (s.state.load() == 2) unlink(s.path);
    // The handler was reset to the default action: the signal now ends the
    // program as it would have without one.
    raise(signal);
}

std::string lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class signalSafeRegistry : public temporaryFileRegistry {
public:
    void made(const std::string& temporary, const std::string& finalName) override {
        if (temporary.size() < longestPath) {
            for (slot& s : table) {
                int expected = 0;
                if (!s.state.compare_exchange_strong(expected, 1)) continue;
                std::memcpy(s.path, temporary.c_str(), temporary.size() + 1);
                s.state.store(2);
                break;
            }
        }
        // Held back by the caller until the file exists.
        if (killAt[0] && lastComponent(finalName) == killAt) raise(SIGTERM);
    }
    void done(const std::string& temporary) override {
        for (slot& s : table) {
            int expected = 2;
            if (s.state.load() != 2 || std::strcmp(s.path, temporary.c_str()) != 0) continue;
            if (s.state.compare_exchange_strong(expected, 1)) {
                s.state.store(0);
                break;
            }
        }
    }
};

signalSafeRegistry registry;

}  // namespace

temporaryFileRegistry* cleanUpOnSignal() {
    if (const char* name = std::getenv("BRANTLE_TEST_KILL_AT"); name && std::strlen(name) < sizeof killAt)
        std::strcpy(killAt, name);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        sigemptyset(&action.sa_mask);
        for (int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
    return &registry;
}

}  // namespace brantle

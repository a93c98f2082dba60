#pragma once
// Running brantle-train with standard input that a program waiting for a key
// would hang on, and with a terminal as its output.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace brantle::testing_support {

// What standard input is: /dev/null, or a pipe that stays open and never
// delivers a byte (a program that reads it waits for ever).
enum class silentInput { devNull, openPipe };

struct launchResult {
    int status = -1;     // exit status; 128 + signal; -1: not started
    std::string out;     // standard output
    bool hung = false;   // still running when given up on, then killed
};

namespace launchDetail {

inline std::vector<char*> argumentVector(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

// Reads fd to its end; false when nothing came for the given milliseconds.
inline bool readToEnd(int fd, std::string& into, int quietLimitMs) {
    char block[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, quietLimitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = read(fd, block, sizeof block);
        if (n > 0) {
            into.append(block, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return true;  // end of file, or EIO from a terminal whose program has ended
        }
    }
}

inline int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace launchDetail

// A program that ends does so long before this; one that waits for input
// never does, and is then killed so that the test fails instead of hanging.
constexpr int hangLimitMs = 60000;

// Runs argv[0] with the given standard input, standard error joined to
// standard output.
inline launchResult runWithSilentInput(const std::vector<std::string>& argv, silentInput input) {
    launchResult result;
    std::vector<char*> args = launchDetail::argumentVector(argv);
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(in, O_CLOEXEC) != 0) {
        close(out[0]), close(out[1]);
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int stdinFd = input == silentInput::devNull ? open("/dev/null", O_RDONLY) : in[0];
        if (stdinFd < 0 || dup2(stdinFd, 0) < 0 || dup2(out[1], 1) < 0 || dup2(out[1], 2) < 0) _exit(127);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(in[0]);
    if (pid < 0) {
        close(out[0]), close(in[1]);
        return result;
    }
    result.hung = !launchDetail::readToEnd(out[0], result.out, hangLimitMs);
    if (result.hung) kill(pid, SIGKILL);
    result.status = launchDetail::waitFor(pid);
    close(out[0]);
    close(in[1]);  // held open until the program has ended
    return result;
}

// Runs argv[0] in folder with a pseudo-terminal as its standard input,
// output and error; out is everything the terminal showed (line feeds come
// out as CR LF).
inline launchResult runInTerminal(const std::vector<std::string>& argv, const std::string& folder) {
    launchResult result;
    std::vector<char*> args = launchDetail::argumentVector(argv);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) return result;
    result.hung = !launchDetail::readToEnd(master, result.out, hangLimitMs);
    if (result.hung) kill(pid, SIGKILL);
    result.status = launchDetail::waitFor(pid);
    close(master);
    return result;
}

}  // namespace brantle::testing_support

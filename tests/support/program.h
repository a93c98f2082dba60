#pragma once
// Runs a program for a test: argv without a shell, optional standard input,
// working folder and environment; standard output and error are collected.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace brantle::testing_support {

struct programResult {
    int status = -1;  // exit status; 128 + signal number when a signal ended it; -1: not started
    std::string out;  // standard output
    std::string err;  // standard error
};

// The exit status of a child that could not be set up as asked (and the
// one an inChild hook should _exit with when its setup fails).
constexpr int childSetupFailed = 127;

// How a program is run; every field may be left as it is.
struct programOptions {
    // The whole standard input, closed after it.
    std::string input;
    // The working folder; empty: this process's.
    std::string folder;
    // "NAME=value" entries added to this process's environment or replacing
    // entries of the same name.
    std::vector<std::string> environment;
    // The file to run; empty: argv[0]. Set it when the program is to see a
    // name in argv[0] other than its path.
    std::string executable;
    // When not negative, the program's standard input instead of input: a
    // descriptor the caller made (a terminal, a pipe holding bytes) and still
    // owns, e.g. to look at what the program left unread.
    int inputDescriptor = -1;
    // Run in the child after its descriptors and folder are in place, just
    // before exec: limits, signal dispositions, user. Only async-signal-safe
    // calls; _exit(childSetupFailed) when a step fails.
    std::function<void()> inChild;
};

// For programOptions::inChild: no thread can be started. The program runs
// under an unprivileged user (user and group 65534 when the caller is root)
// limited to one process, which it already is. Run it with leak checking off
// (ASAN_OPTIONS=detect_leaks=0): that needs a thread of its own.
inline void noThreadsStart() {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(childSetupFailed);
    struct rlimit one {};
    if (getrlimit(RLIMIT_NPROC, &one) != 0) _exit(childSetupFailed);
    one.rlim_cur = 1;
    if (setrlimit(RLIMIT_NPROC, &one) != 0) _exit(childSetupFailed);
}

// Runs the executable (a path; PATH is not searched) with argv. Both output
// pipes are read while input is written, so no amount of output can block
// the program.
inline programResult runProgram(const std::vector<std::string>& argv, const programOptions& how) {
    programResult result;
    if (argv.empty()) return result;
    const std::string& executable = how.executable.empty() ? argv[0] : how.executable;
    const std::string& input = how.input;
    const std::string& folder = how.folder;
    const std::vector<std::string>& environment = how.environment;

    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : environment) {
            const size_t eq = extra.find('=');
            replaced = replaced || (eq != std::string::npos && entry.compare(0, eq + 1, extra, 0, eq + 1) == 0);
        }
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (const std::string& e : entries) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return result;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return result;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        return result;
    }

    // A program that stops reading its input must not end this process
    // with SIGPIPE; the child gets the default action back.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);

    const pid_t pid = fork();
    if (pid == 0) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(SIGPIPE, &byDefault, nullptr);
        const int standardInput = how.inputDescriptor >= 0 ? how.inputDescriptor : in[0];
        if (dup2(standardInput, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(childSetupFailed);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(childSetupFailed);
        if (how.inChild) how.inChild();
        execve(executable.c_str(), args.data(), envp.data());
        _exit(childSetupFailed);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(in[1]), close(out[0]), close(err[0]);
        sigaction(SIGPIPE, &previous, nullptr);
        return result;
    }

    fcntl(in[1], F_SETFL, O_NONBLOCK);
    int inFd = in[1];
    size_t written = 0;
    if (input.empty() || how.inputDescriptor >= 0) {
        close(inFd);
        inFd = -1;
    }
    int outFd = out[0];
    int errFd = err[0];
    char block[1 << 16];
    while (inFd >= 0 || outFd >= 0 || errFd >= 0) {
        pollfd fds[3];
        nfds_t n = 0;
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t k = 0; k < n; ++k) {
            if (fds[k].revents == 0) continue;
            if (fds[k].fd == inFd) {
                const ssize_t w = write(inFd, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<size_t>(w);
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            int& fd = fds[k].fd == outFd ? outFd : errFd;
            std::string& into = fds[k].fd == outFd ? result.out : result.err;
            const ssize_t r = read(fd, block, sizeof block);
            if (r > 0) {
                into.append(block, static_cast<size_t>(r));
            } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                close(fd);
                fd = -1;
            }
        }
    }
    if (inFd >= 0) close(inFd);
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            sigaction(SIGPIPE, &previous, nullptr);
            return result;
        }
    }
    sigaction(SIGPIPE, &previous, nullptr);
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.status = 128 + WTERMSIG(status);
    return result;
}

// The same with the common settings as arguments.
inline programResult runProgram(const std::vector<std::string>& argv, const std::string& input = {},
                                const std::string& folder = {},
                                const std::vector<std::string>& environment = {}) {
    programOptions how;
    how.input = input;
    how.folder = folder;
    how.environment = environment;
    return runProgram(argv, how);
}

}  // namespace brantle::testing_support

#pragma once
#include <stdexcept>
#include <string>

namespace brantle {

// What went wrong, as far as a caller needs to know to react: each program
// turns the kind into its own documented exit status.
enum class errorKind {
    usage,     // the request itself cannot be met: a bad option value, an unknown name, a missing choice
    input,     // an input (a word list, a rule file, a weights file, a folder of models) cannot be read
    format,    // an input was read but its content cannot be used: a malformed or overlong line, no pairs
    output,    // a file or folder cannot be made or written
    resource,  // the system refused what the work needs: a thread, a stream, room; or another run holds it
    internal,  // the work itself failed: the induction could not place every pair
};

// A failure reported by the library: its kind and the message that the
// programs print for it (whole lines, each ending in a line feed). Whether a
// program waits for a key before it ends, and with which status it ends, is
// the program's business, not the library's.
class error : public std::runtime_error {
public:
    error(errorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind), exitStatus_(statusOf(kind)) {}
    // For the few failures whose exitStatus() has always differed from that
    // of their kind.
    error(errorKind kind, const std::string& message, int exitStatus)
        : std::runtime_error(message), kind_(kind), exitStatus_(exitStatus) {}

    errorKind kind() const noexcept { return kind_; }

    // The status that the library attached to its failures before they had a
    // kind: 1 for usage, 2 for input and format, -1 for the others, apart from
    // a few that keep the one they had. Kept for one more release for callers
    // that read it (the Python module gives it as exit_status); the programs
    // map kind() instead.
    int exitStatus() const noexcept { return exitStatus_; }

private:
    static constexpr int statusOf(errorKind kind) noexcept {
        switch (kind) {
        case errorKind::usage:
            return 1;
        case errorKind::input:
        case errorKind::format:
            return 2;
        case errorKind::output:
        case errorKind::resource:
        case errorKind::internal:
            break;
        }
        return -1;
    }

    errorKind kind_;
    int exitStatus_;
};

}  // namespace brantle

#pragma once
#include <stdexcept>
#include <string>

namespace brantle {

// A failure reported by the library: the message that the programs print for
// it (whole lines, each ending in a line feed) and the exit status they end
// with. Whether a program waits for a key before it ends is the program's
// business, not the library's.
class error : public std::runtime_error {
public:
    error(const std::string& message, int exitStatus) : std::runtime_error(message), exitStatus_(exitStatus) {}
    int exitStatus() const noexcept { return exitStatus_; }

private:
    int exitStatus_;
};

}  // namespace brantle

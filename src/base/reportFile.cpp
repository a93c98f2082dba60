/*
 * Opens, appends and closes on each call and keeps nothing between calls; a write that fails
 * partway leaves the part already written.
 */
#include "base/reportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/printable.h"

namespace brantle {

void appendToReport(FILE* err, const std::string& name, std::string_view text) {
    const int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        // With O_NOFOLLOW, open fails with ELOOP when the name itself is a link.
        if (errno == ELOOP) std::fprintf(err, "Not appending to %s: it is a symbolic link\n", printable(name).c_str());
        return;
    }
    int failure = 0;
    for (size_t written = 0; written < text.size() && failure == 0;) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n > 0)
            written += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            failure = errno;
    }
    // The file is closed in any case, but an earlier write error is the one reported.
    if (close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) std::fprintf(err, "Cannot write %s: %s\n", printable(name).c_str(), std::strerror(failure));
}

}  // namespace brantle

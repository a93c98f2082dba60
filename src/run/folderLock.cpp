#include "run/folderLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/failure.h"
#include "base/printable.h"
#include "base/temporaryFiles.h"

namespace brantle {

namespace {

std::string shownFolder(const std::string& folder) {
    std::error_code ignored;
    const std::filesystem::path absolute =
        folder.empty() ? std::filesystem::current_path(ignored) : std::filesystem::absolute(folder, ignored);
    return printable(absolute.lexically_normal().string());
}

}  // namespace

folderLock::folderLock(const std::string& folder, temporaryFileRegistry* registry)
    : path_(folder.empty() ? std::string(lockFileName) : folder + "/" + lockFileName), registry_(registry) {
    // The lock file and its registration come together, so a signal between
    // taking the lock and registering it cannot leave the file behind.
    sigset_t held, previous;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    for (;;) {
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            const int error = errno;
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            throw brantle::error(errorKind::output,
                                 formatted("Cannot lock the folder %s: %s: %s\n", shownFolder(folder).c_str(),
                                           lockFileName, std::strerror(error)));
        }
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd_);
            fd_ = -1;
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            if (error == EWOULDBLOCK)
                throw brantle::error(errorKind::resource, formatted("Another run is using the folder %s (it holds %s); "
                                                                    "this run leaves it alone\n",
                                                                    shownFolder(folder).c_str(), lockFileName));
            throw brantle::error(errorKind::output,
                                 formatted("Cannot lock the folder %s: %s: %s\n", shownFolder(folder).c_str(),
                                           lockFileName, std::strerror(error)));
        }
        // A run that ended meanwhile removed the file it held: lock the one
        // that is there now.
        struct stat mine, there;
        if (fstat(fd_, &mine) == 0 && stat(path_.c_str(), &there) == 0 && mine.st_ino == there.st_ino &&
            mine.st_dev == there.st_dev)
            break;
        close(fd_);
        fd_ = -1;
    }
    if (registry_) registry_->made(path_, path_);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

folderLock::~folderLock() {
    // Removed while still held, so that no other run locks a file on its way out.
    unlink(path_.c_str());
    if (registry_) registry_->done(path_);
    close(fd_);
}

}  // namespace brantle

#include "base/atomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "base/failure.h"
#include "base/printable.h"
#include "base/temporaryFiles.h"

namespace brantle {

namespace {

// Holds back the signals that end a run with a clean-up, so that a temporary
// file and its registration come and go together.
class signalsHeld {
public:
    // Only the calling thread's mask changes, and the destructor puts back the mask saved here, so
    // signals that were blocked before stay blocked.
    signalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~signalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    signalsHeld(const signalsHeld&) = delete;
    signalsHeld& operator=(const signalsHeld&) = delete;

private:
    sigset_t previous_;
};

// A stream's write function answers the bytes it took, 0 on a failure: a
// negative answer is outside its contract and corrupts the stream's buffer.
ssize_t cookieWrite(void* cookie, const char* data, size_t size) {
    return static_cast<atomicFile*>(cookie)->writeBlock(data, size) ? static_cast<ssize_t>(size) : 0;
}

// Writes to the final name itself: it is a device, a pipe or a socket.
bool writesInPlace(const std::string& path) {
    struct stat info;
    // lstat looks at a link itself and not at its target, so a link gives false and is later
    // replaced by the renaming. A name that does not exist gives false too.
    if (lstat(path.c_str(), &info) != 0) return false;
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode);
}

}  // namespace

atomicFile::atomicFile(std::string finalName, temporaryFileRegistry* registry)
    : final_(std::move(finalName)), registry_(registry) {
    if (!create()) return;
    // No close function is set, so fclose leaves fd_ open, and commit and discard close it
    // themselves.
    cookie_io_functions_t functions{};
    functions.write = cookieWrite;
    stream_ = fopencookie(this, "wb", functions);
    if (!stream_) {
        fail(errno);
        discard();
    }
}

atomicFile::~atomicFile() { discard(); }

bool atomicFile::create() {
    if (writesInPlace(final_)) {
        fd_ = open(final_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) fail(errno);
        return fd_ >= 0;
    }
    std::random_device seed;
    std::mt19937_64 random(seed() ^ (uint64_t{seed()} << 32));
    const signalsHeld held;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        // 48 random bits make twelve hex digits; with the dot and the tilde that is 14 characters,
        // well within the buffer.
        std::snprintf(suffix, sizeof suffix, ".%012llx~", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        temporary_ = final_ + suffix;
        if (registry_) registry_->made(temporary_, final_);
        // O_EXCL makes this fail with EEXIST when the name is taken, even by a link, so no
        // existing file is opened; the loop then tries another name.
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            registered_ = registry_ != nullptr;
            return true;
        }
        // Saved at once, because the registry call below may change errno.
        const int error = errno;
        if (registry_) registry_->done(temporary_);
        if (error != EEXIST) {
            fail(error);
            break;
        }
    }
    // error_ is still 0 here only when all 100 names were taken. Clearing the name then keeps
    // discard from removing a file that belongs to someone else.
    if (error_ == 0) fail(EEXIST);
    temporary_.clear();
    return false;
}

bool atomicFile::writeBlock(const char* data, size_t size) {
    if (error_ != 0) return false;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd_, data + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool atomicFile::write(std::string_view bytes) {
    return stream_ && error_ == 0 && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size());
}

bool atomicFile::close() {
    if (closed_) return error_ == 0;
    if (!stream_) return false;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) fail(errno ? errno : EIO);
    std::fclose(stream_);
    stream_ = nullptr;
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    closed_ = true;
    return error_ == 0;
}

bool atomicFile::commit() {
    if (!closed_ && !stream_) return false;
    close();
    if (error_ != 0 || temporary_.empty()) {
        discard();
        return error_ == 0;
    }
    const signalsHeld held;
    if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
        fail(errno);
        ::unlink(temporary_.c_str());
    }
    if (registered_) registry_->done(temporary_);
    registered_ = false;
    temporary_.clear();
    return error_ == 0;
}

// The stream is closed before the descriptor, since fclose may still send buffered bytes through
// writeBlock. Every member is reset, so a second call, or one after commit, does nothing.
void atomicFile::discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (temporary_.empty()) return;
    const signalsHeld held;
    ::unlink(temporary_.c_str());
    if (registered_) registry_->done(temporary_);
    registered_ = false;
    temporary_.clear();
}

// EIO fills in when no error was kept, as the system's text for 0 would speak of success.
const char* atomicFile::reason() const { return std::strerror(error_ ? error_ : EIO); }

std::string atomicFile::failure() const { return final_ + ": " + reason(); }

void commitOrFail(atomicFile& file) {
    if (file.commit()) return;
    throw error(errorKind::output, formatted("Cannot write %s: %s\n", printable(file.name()).c_str(), file.reason()));
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, temporaryFileRegistry* registry,
                         std::string& failure) {
    atomicFile file(path, registry);
    if (file.write(bytes) && file.commit()) return true;
    failure = file.failure();
    return false;
}

}  // namespace brantle

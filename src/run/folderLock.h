#pragma once
#include <string>

namespace brantle {

class temporaryFileRegistry;

// The lock file that a training run or a parameter search holds in its
// working folder for its whole length.
inline constexpr const char* lockFileName = ".brantle.lock";

// An exclusive flock on the lock file of a folder, taken at once or not at
// all, and removed with the object. A folder held by another run is refused
// with an error naming the folder (exit status 2); a lock file that cannot
// be made ends the run with the system's reason (-1). The registry, when
// given, is told about the lock file so that a signal removes it too.
class folderLock {
public:
    folderLock(const std::string& folder, temporaryFileRegistry* registry);
    ~folderLock();
    folderLock(const folderLock&) = delete;
    folderLock& operator=(const folderLock&) = delete;

private:
    std::string path_;
    temporaryFileRegistry* registry_;
    int fd_ = -1;
};

}  // namespace brantle

#pragma once
#include <string>

namespace brantle {

// Told about every temporary file a run makes beside a final name, so that
// the program can remove the ones still there when a signal ends it. The
// library calls it with SIGINT, SIGTERM and SIGHUP held back; the program
// entry supplies one (through runSettings) backed by state a signal handler
// may read.
class temporaryFileRegistry {
public:
    virtual ~temporaryFileRegistry() = default;
    // temporary is about to be created as the next content of finalName.
    virtual void made(const std::string& temporary, const std::string& finalName) = 0;
    // temporary has been renamed into place or removed.
    virtual void done(const std::string& temporary) = 0;
};

}  // namespace brantle

#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace brantle {

class temporaryFileRegistry;

// A file written under a temporary name beside its final name and renamed
// into place once it is whole, so that the final name holds the previous
// file or the complete new one, and a planted symbolic link is replaced,
// never written through. A final name that is a device, pipe or socket is
// written to directly (/dev/null, /dev/full).
//
// Every failure is kept with the system's reason: the first failing write,
// the flush, the close or the renaming. A file that is not committed is
// removed when the object goes.
class atomicFile {
public:
    atomicFile(std::string finalName, temporaryFileRegistry* registry);
    ~atomicFile();
    atomicFile(const atomicFile&) = delete;
    atomicFile& operator=(const atomicFile&) = delete;

    // False when the file could not be created; reason() says why.
    bool opened() const { return stream_ != nullptr; }
    // The stream to write to while open; null when it could not be created.
    FILE* stream() const { return stream_; }
    // False once a write has failed.
    bool write(std::string_view bytes);
    // Flushes and closes the file, leaving it under its temporary name; false
    // when anything failed since it was created (writing ends here). With
    // close, files that belong together are all written before any of them
    // is renamed into place by commit.
    bool close();
    // Flushes, closes (unless close did) and renames into place. False, with
    // the temporary file removed, when anything failed since it was created.
    bool commit();
    // Closes and removes the temporary file (nothing when already committed).
    void discard();

    const std::string& name() const { return final_; }
    // "name: reason" of the first failure, e.g. "rules0: No space left on device".
    std::string failure() const;
    // The system's text for the first failure.
    const char* reason() const;

    // Called by the stream for every block it writes; false once a write
    // has failed (later blocks are not written).
    bool writeBlock(const char* data, size_t size);

private:
    bool create();
    void fail(int error) {
        if (error_ == 0) error_ = error;
    }

    std::string final_;
    std::string temporary_;  // empty when writing to the final name itself
    temporaryFileRegistry* registry_;
    FILE* stream_ = nullptr;
    int fd_ = -1;
    int error_ = 0;
    bool registered_ = false;
    bool closed_ = false;
};

// Commits a file that the run delivers or reads back: when it could not be
// created or written, throws an error "Cannot write NAME: reason" with exit
// status -1.
void commitOrFail(atomicFile& file);

// The whole of bytes as the file at path, through an atomicFile. False with
// failure holding "name: reason".
bool writeFileAtomically(const std::string& path, std::string_view bytes, temporaryFileRegistry* registry,
                         std::string& failure);

}  // namespace brantle

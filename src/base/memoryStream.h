#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace brantle {

// A text stream kept in memory. Failing to make one is running out of
// memory (std::bad_alloc).
class memoryStream {
public:
    memoryStream();
    memoryStream(const memoryStream&) = delete;
    memoryStream& operator=(const memoryStream&) = delete;
    ~memoryStream();
    FILE* get() const { return stream_; }
    // Bytes written so far.
    size_t size();
    std::string text();

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    FILE* stream_;
};

}  // namespace brantle

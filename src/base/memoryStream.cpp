/*
 * Wraps open_memstream, whose buffer and size are up to date only after a flush, which is why both
 * readers flush first.
 */
#include "base/memoryStream.h"

#include <cstdlib>
#include <new>

namespace brantle {

memoryStream::memoryStream() : stream_(open_memstream(&data_, &size_)) {
    if (!stream_) throw std::bad_alloc();
}

memoryStream::~memoryStream() {
    std::fclose(stream_);
    std::free(data_);
}

size_t memoryStream::size() {
    std::fflush(stream_);
    return size_;
}

std::string memoryStream::text() {
    std::fflush(stream_);
    return std::string(data_ ? data_ : "", size_);
}

}  // namespace brantle

#pragma once
#include <string>

#include "brantle/error.h"

namespace brantle {

// A failure after which the program waits for a key before it ends, as it
// does after the start-up messages, so that a console window stays open.
class waitingError : public error {
public:
    using error::error;
};

// printf-style formatting into a string, for the messages of errors.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...);

}  // namespace brantle

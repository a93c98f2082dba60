#pragma once
#include <string>

#include "brantle/error.h"

namespace brantle {

// printf-style formatting into a string, for the messages of errors.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...);

}  // namespace brantle

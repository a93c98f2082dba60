#pragma once
#include <string>

namespace brantle {

// The bytes of a file; empty when it cannot be read.
std::string readFileBytes(const std::string& path);

// Copies a file byte for byte; false when it cannot be read or written.
bool copyFile(const std::string& from, const std::string& to);

}  // namespace brantle

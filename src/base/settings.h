#pragma once

namespace brantle {

// Run-wide settings made once by the program entry before any file is read
// and read by many subsystems.
extern bool verbose;
extern bool suffixonly;       // make suffix-only rules
extern const char* extraName; // language code (with "_suffix" in suffix-only runs), or null

}  // namespace brantle

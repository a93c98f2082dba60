#pragma once
#include <string>
#include <string_view>

#include "lemmatise/ruleFile.h"

namespace brantle {

class temporaryFileRegistry;

// The bytes of a rule file that holds the trees of first followed by those
// of second: the last root of first gets the offset of second's first root.
// Lemmatising with it gives what first gives, then what second gives.
// False (with a message) when the result would be too large for the offsets.
bool meldRules(const ruleFile& first, const ruleFile& second, std::string& out, std::string& error);

// Replaces the file at path by bytes: writes a temporary file in the same
// folder and renames it over path, so path is never left half-written.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& error,
                 temporaryFileRegistry* temporaries = nullptr);

// What rulemeld does: reads and checks both rule files whole, then writes
// their combination to output (which may be one of the inputs) through a
// temporary file renamed into place. On failure error holds the message
// that rulemeld prints for it, a whole line: "rulemeld: ", what failed
// (e.g. "cannot write X: No space left on device"), a line feed.
bool meldRuleFiles(const std::string& first, const std::string& second, const std::string& output,
                   std::string& error, temporaryFileRegistry* temporaries = nullptr);

}  // namespace brantle

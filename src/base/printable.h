#pragma once
#include <string>
#include <string_view>

namespace brantle {

// Text from the input (a file name, an option value) as a message may echo
// it: control bytes other than tab and bytes that are not part of valid
// UTF-8 become \xNN, so that no input can move the cursor, clear a terminal
// or garble the message. Only for diagnostics; data files keep their bytes.
std::string printable(std::string_view text);
inline std::string printable(const char* text) { return text ? printable(std::string_view(text)) : "(null)"; }

}  // namespace brantle

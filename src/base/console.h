#pragma once

namespace brantle {

// Waits until one character has been read from the standard input (used after
// fatal messages so that a console window stays open).
void waitForCharacter();

// Text for an absent string in printed messages; never hand null to printf.
inline const char* orNull(const char* text) { return text ? text : "(null)"; }

}  // namespace brantle

#pragma once

namespace brantle {

// Waits until one character has been read from the standard input (used after
// fatal messages so that a console window stays open), when the standard
// input is a terminal; otherwise goes straight on.
void waitForCharacter();

}  // namespace brantle

#pragma once

namespace brantle {

// Waits until one character has been read from the standard input (used after
// fatal messages so that a console window stays open).
void waitForCharacter();

}  // namespace brantle

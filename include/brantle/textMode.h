#pragma once

namespace brantle {

// How the texts of a word list or a rule file are cut into characters:
// UTF-8 sequences, or single bytes when the texts are not valid UTF-8
// throughout. Decided once per training run and once per loaded rule file.
enum class textMode { utf8, bytes };

}  // namespace brantle

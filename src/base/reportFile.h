#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace brantle {

// Appends text to a report file (statistics, the search's logs). Reports are
// never written through a symbolic link: a link is refused with a message.
// A report that cannot be created is skipped silently; one that cannot be
// written is a warning naming the file and the reason. Both go to err.
void appendToReport(FILE* err, const std::string& name, std::string_view text);

}  // namespace brantle

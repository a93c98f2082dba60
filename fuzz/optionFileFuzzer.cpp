// libFuzzer target: option files (-@), nested ones included, and command
// lines made of the input's lines. The run works in a private folder that
// holds the input and one more option file; slashes in the input become
// underscores, so that no option names a file outside that folder (such as
// a device that never ends).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzSupport.h"
#include "run/options.h"

namespace {

using namespace brantle;

// The private folder, made the current one when the first input runs (not
// earlier: libFuzzer reads the inputs named on its command line first).
const fuzzing::tempFolder& workFolder() {
    static const fuzzing::tempFolder folder;
    static const bool entered = [] {
        fuzzing::writeFile(folder.file("other.opt"), "-e en ; nested\n-@ input.opt\n-c 2\n");
        return chdir(folder.path().c_str()) == 0;
    }();
    fuzzing::require(entered);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    workFolder();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::replace(text.begin(), text.end(), '/', '_');
    fuzzing::writeFile("input.opt", text);

    options fromFile;
    optionFilesBeingRead reading;
    const int result = readOptionFile(fromFile, "input.opt", reading);
    fuzzing::require(result >= optionsGoOn && result <= optionsFailed && reading.empty());

    // The same bytes as a command line, one argument per line.
    std::vector<std::string> arguments{"brantle"};
    for (size_t start = 0; start <= text.size();) {
        const size_t lf = std::min(text.find('\n', start), text.size());
        arguments.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);  // as main gets it
    options fromCommandLine;
    const int parsed = parseOptions(fromCommandLine, argc, argv.data());
    fuzzing::require(parsed >= optionsGoOn && parsed <= optionsFailed);
    return 0;
}

#include "search/bestWeights.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/failure.h"
#include "tree/competition/competition.h"

namespace brantle {

void loadBestWeights(const std::string& path, competition& comp) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw error(errorKind::input,
                    formatted("Cannot read the weights file %s: %s\n", path.c_str(), std::strerror(errno)));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A block: "/* count weight */", then twelve weights separated by commas.
    const size_t block = text.rfind("/* ");
    const size_t end = block == std::string::npos ? block : text.find("*/", block);
    int32_t weights[12];
    int found = 0;
    if (end != std::string::npos) {
        const char* p = text.c_str() + end + 2;
        while (found < 12 && *p != '\0') {
            char* after = nullptr;
            errno = 0;
            const long value = std::strtol(p, &after, 10);
            if (after == p) {
                if (*p != ',' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') break;
                ++p;
                continue;
            }
            if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN) break;
            weights[found++] = static_cast<int32_t>(value);
            p = after;
        }
    }
    if (found < 12)
        throw error(errorKind::format,
                    formatted("No weights in %s: its last block lacks twelve weights\n", path.c_str()));
    comp = competition{};
    comp.weighted = comp_parms0_off;
    comp.weightCount = 12;
    for (int k = 0; k < 12; ++k) comp.weights[k] = weights[k];
    for (int k = 0; k < 12; ++k)
        if (comp.weights[k] != 0) {
            comp.minparmsoff = k & ~3;  // the start of its row
            break;
        }
}

}  // namespace brantle

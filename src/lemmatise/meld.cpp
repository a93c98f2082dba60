/*
 * Joins two rule files by chaining their top-level trees, and swaps the result into place on disk.
 * Sibling offsets count from their own record, so the second file's bytes are appended unchanged
 * and only one offset of the first file is patched. The file-level function loads both inputs into
 * memory, melds them and replaces the output, stopping at the first step that fails.
 */
#include "lemmatise/meld.h"

#include "base/atomicFile.h"
#include "base/printable.h"

namespace brantle {

bool meldRules(const ruleFile& first, const ruleFile& second, std::string& out, std::string& error) {
    const std::string& a = first.bytes();
    const std::string& b = second.bytes();
    if (a.size() + b.size() > 0x7FFFFFFCu) {
        error = "the combined rule file would be too large";
        return false;
    }
    out.clear();
    out.reserve(a.size() + b.size());
    out = a;
    // The first file must be loaded, since this needs at least one root. Its last root has offset
    // 0, meaning no sibling; with 300 bytes and that root at 40 it becomes 260, stored as 04 01 00
    // 00.
    const size_t last = first[first.roots().back()].position;
    const uint32_t offset = static_cast<uint32_t>(a.size() - last);
    for (int k = 0; k < 4; ++k) out[last + k] = static_cast<char>(offset >> (8 * k) & 0xFF);
    out += b;
    return true;
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error,
                 temporaryFileRegistry* temporaries) {
    atomicFile file(path, temporaries);
    if (!file.opened()) {
        error = "cannot create a temporary file beside " + path + ": " + file.reason();
        return false;
    }
    if (!file.write(bytes) || !file.commit()) {
        error = "cannot write " + path + ": " + file.reason();
        return false;
    }
    return true;
}

bool meldRuleFiles(const std::string& first, const std::string& second, const std::string& output,
                   std::string& error, temporaryFileRegistry* temporaries) {
    ruleFile a;
    ruleFile b;
    std::string bytes;
    if (a.load(first, error) && b.load(second, error) && meldRules(a, b, bytes, error) &&
        replaceFile(output, bytes, error, temporaries))
        return true;
    error = "rulemeld: " + printable(error) + "\n";
    return false;
}

}  // namespace brantle

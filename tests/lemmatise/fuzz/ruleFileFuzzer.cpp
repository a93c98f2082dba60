// libFuzzer target for the rule file loader and the lemmatiser; built by
// tools/fuzz-rule-file.sh, not part of the test suite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "lemmatise/indexedRules.h"
#include "lemmatise/ruleFile.h"
#include "lemmatise/treeWalker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brantle;
    ruleFile rules;
    std::string error;
    if (!rules.parse(std::string_view(reinterpret_cast<const char*>(data), size), error)) return 0;
    for (size_t n = 0; n < rules.size(); ++n) {
        if (rules.childrenEnd(n) <= n || rules.childrenEnd(n) > rules.size()) __builtin_trap();
    }
    const indexedRules index(std::move(rules));
    treeWalker l(index);
    static const char* const words[] = {"walked", "flies", "", "gebeten", "a$b", "caf\xC3\xA9s", "caf\xE9s"};
    for (const char* w : words) l.lemmatise(w);
    return 0;
}

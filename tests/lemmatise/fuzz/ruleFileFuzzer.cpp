// libFuzzer target for the rule file loader and the lemmatiser; built by
// tools/fuzz-rule-file.sh, not part of the test suite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lemmatise/lemmatiser.h"
#include "lemmatise/ruleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace brantle;
    ruleFile rules;
    std::string error;
    if (!rules.parse(std::string_view(reinterpret_cast<const char*>(data), size), error)) return 0;
    for (size_t n = 0; n < rules.size(); ++n) {
        if (rules.childrenEnd(n) <= n || rules.childrenEnd(n) > rules.size()) __builtin_trap();
    }
    lemmatiser l(rules);
    static const char* const words[] = {"walked", "flies", "", "gebeten", "a$b", "caf\xC3\xA9s"};
    for (const char* w : words) l.lemmatise(w);
    return 0;
}

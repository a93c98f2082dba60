/*
 * Cuts the input at line feeds and hands each word to the lemma source, with one vector reused for
 * the answers, and appends to out without clearing it.
 */
#include "wordLines.h"

#include <vector>

namespace brantle::python {

void writeWordLines(std::string_view input, const lemmaSource& lemmas, std::string_view separator, std::string& out) {
    std::vector<std::string> found;
    for (size_t at = 0; at < input.size();) {
        size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        std::string_view word = input.substr(at, end - at);
        // When no line feed is left, end is the input's size, so this moves past it and the loop
        // stops.
        at = end + 1;
        if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
        lemmas(word, found);
        out.append(word);
        out += '\t';
        for (size_t k = 0; k < found.size(); ++k) {
            if (k > 0) out.append(separator);
            out.append(found[k]);
        }
        out += '\n';
    }
}

}  // namespace brantle::python

#include "text/trainingPairs.h"

#include <istream>
#include <ostream>

#include "base/boundedLine.h"
#include "brantle/error.h"
#include "text/conllu.h"

namespace brantle {

void pairList::read(std::istream& in, const std::string& name) {
    std::string line;
    std::string problem;
    std::string key;
    conlluColumns columns;
    uint64_t number = 0;
    lineRead how;
    while (readBoundedLine(in, line, longestLine, how)) {
        ++number;
        if (how.cut)
            throw error(name + ":" + std::to_string(number) + ": line longer than " + std::to_string(longestLine) +
                            " bytes\n",
                        2);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const conlluLineKind kind = readConlluLine(line, columns, problem);
        if (kind == conlluLineKind::malformed)
            throw error(name + ":" + std::to_string(number) + ": " + problem + "\n", 2);
        if (kind != conlluLineKind::word || columns[2] == "_") continue;
        key.assign(columns[1]);
        key += '\t';
        key += columns[2];
        if (options_.upos) {
            key += '\t';
            key += columns[3];
        }
        const auto [entry, added] = counts_.try_emplace(key, 0);
        if (added) order_.push_back(&*entry);
        ++entry->second;
    }
    if (in.bad()) throw error(name + ": read error\n", 2);
}

void pairList::write(std::ostream& out) const {
    for (const auto* pair : order_) {
        out << pair->first;
        if (options_.count) out << '\t' << pair->second;
        out << '\n';
    }
}

}  // namespace brantle

#include "text/trainingPairs.h"

#include <istream>
#include <ostream>

#include "base/boundedLine.h"
#include "brantle/error.h"
#include "text/conllu.h"

namespace brantle {

void pairList::read(std::istream& in, const std::string& name) {
    std::string key;
    conlluReader reader(in);
    while (reader.next()) {
        const conlluLineKind kind = reader.kind();
        if (kind == conlluLineKind::malformed)
            throw error(errorKind::format,
                        name + ":" + std::to_string(reader.lineNumber()) + ": " + reader.problem() + "\n");
        const conlluColumns& columns = reader.columns();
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
    if (reader.cut()) throw error(errorKind::format, lineTooLong(name, reader.lineNumber()));
    if (in.bad()) throw error(errorKind::input, name + ": read error\n");
}

void pairList::write(std::ostream& out) const {
    for (const auto* pair : order_) {
        out << pair->first;
        if (options_.count) out << '\t' << pair->second;
        out << '\n';
    }
}

}  // namespace brantle

#include "lemmatise/ruleFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace brantle {

namespace {

// Fields are already cut at tabs and line feeds, so in the contexts built below only spaces and
// carriage returns are left to trim.
bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

// Assembles the value from its lowest byte up, so neither the machine's byte order nor the
// alignment of p matters. The unsigned view keeps bytes from 0x80 up from being sign-extended.
uint32_t readOffset(const char* p) {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

std::string at(size_t position, std::string_view what) {
    return "record at byte " + std::to_string(position) + ": " + std::string(what);
}

// One parsed record: where it ends and where its subtree ends.
struct record {
    size_t size;         // bytes of the record, padding included
    size_t next;         // position of the next sibling, 0 when there is none
    size_t subtreeEnd;   // end of the node's descendants
    bool hasColon;       // some field holds a ':'
};

// Reads the record at position within [position, rangeEnd), with its
// content cut at its tabs into fields.
bool readRecord(std::string_view bytes, size_t position, size_t rangeEnd, record& r,
                std::vector<std::string_view>& fields, std::string& error) {
    if (rangeEnd - position < 8) {
        error = at(position, "truncated record (fewer than 8 bytes left)");
        return false;
    }
    const char* base = bytes.data();
    const size_t contentStart = position + 4;
    const void* lf = std::memchr(base + contentStart, '\n', rangeEnd - contentStart);
    if (!lf) {
        error = at(position, "record without its line feed");
        return false;
    }
    const size_t length = static_cast<size_t>(static_cast<const char*>(lf) - base) - contentStart;
    r.size = (length + 8) & ~size_t{3};
    if (r.size > rangeEnd - position) {
        error = at(position, "truncated record (padding missing)");
        return false;
    }
    for (size_t p = contentStart + length + 1; p < position + r.size; ++p) {
        if (base[p] != '\n') {
            error = at(position, "padding byte that is not a line feed");
            return false;
        }
    }
    // One pass over the content: its fields, a NUL byte, a ':'.
    fields.clear();
    r.hasColon = false;
    const char* const content = base + contentStart;
    size_t fieldStart = 0;
    for (size_t k = 0; k < length; ++k) {
        const char c = content[k];
        if (c == '\0') {
            error = at(position, "NUL byte in the record");
            return false;
        }
        r.hasColon |= c == ':';
        if (c == '\t') {
            fields.emplace_back(content + fieldStart, k - fieldStart);
            fieldStart = k + 1;
        }
    }
    fields.emplace_back(content + fieldStart, length - fieldStart);

    const int32_t offset = static_cast<int32_t>(readOffset(base + position));
    if (offset == 0) {
        r.next = 0;
        r.subtreeEnd = rangeEnd;
        return true;
    }
    // The message is made only for a fault: this runs for every record.
    auto value = [offset] { return "sibling offset " + std::to_string(offset); };
    if (offset < 0) {
        error = at(position, value() + " points backwards");
        return false;
    }
    if (offset % 4 != 0) {
        error = at(position, value() + " is not a multiple of 4");
        return false;
    }
    if (static_cast<size_t>(offset) < r.size) {
        error = at(position, value() + " points into the record itself");
        return false;
    }
    if (static_cast<size_t>(offset) >= rangeEnd - position) {
        error = at(position, value() + (rangeEnd == bytes.size() ? " leaves the file"
                                                               : " leaves the subtree of its parent"));
        return false;
    }
    r.next = position + static_cast<size_t>(offset);
    r.subtreeEnd = r.next;
    return true;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error, size_t limit) {
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // A device never ends (/dev/zero) or waits for a terminal; a regular
    // file says its size before it is read.
    struct stat info {};
    const bool known = fstat(fileno(f), &info) == 0;
    if (known) {
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
            std::fclose(f);
            error = path + ": not a regular file";
            return false;
        }
        if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > limit) {
            std::fclose(f);
            error = path + ": larger than " + std::to_string(limit) + " bytes";
            return false;
        }
    }
    // A regular file is read straight into its place, in one piece when it
    // has not grown since fstat; anything else a chunk at a time.
    size_t expected = 0;
    if (known && S_ISREG(info.st_mode)) expected = static_cast<size_t>(info.st_size);
    bytes.resize(expected);
    const size_t got = expected ? std::fread(bytes.data(), 1, expected, f) : 0;
    bytes.resize(got);
    bool read = true;
    if (got == expected) {
        read = readWholeStream(f, path, bytes, error, limit);
    } else if (std::ferror(f) != 0) {
        error = path + ": read error";
        read = false;
    }
    std::fclose(f);
    return read;
}

bool readWholeStream(FILE* f, const std::string& name, std::string& bytes, std::string& error, size_t limit) {
    char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (bytes.size() > limit || n > limit - bytes.size()) {
            bytes.clear();
            error = name + ": larger than " + std::to_string(limit) + " bytes";
            return false;
        }
        bytes.append(chunk, n);
    }
    if (std::ferror(f) != 0) {
        error = name + ": read error";
        return false;
    }
    return true;
}

bool ruleFile::load(const std::string& path, std::string& error) {
    std::string bytes;
    if (!readWholeFile(path, bytes, error)) return false;
    if (!adopt(std::move(bytes), error)) {
        error = path + ": not a valid compact rule file: " + error;
        return false;
    }
    return true;
}

bool ruleFile::parse(std::string_view bytes, std::string& error) {
    return adopt(std::string(bytes), error);
}

bool ruleFile::adopt(std::string&& bytes, std::string& error) {
    bytes_ = std::move(bytes);
    nodes_.clear();
    roots_.clear();
    texts_.clear();
    if (build(error)) return true;
    bytes_.clear();
    nodes_.clear();
    roots_.clear();
    texts_.clear();
    return false;
}

bool ruleFile::build(std::string& error) {
    const std::string_view bytes(bytes_);
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    if (bytes.size() % 4 != 0) {
        error = "its size (" + std::to_string(bytes.size()) + " bytes) is not a multiple of 4";
        return false;
    }
    if (bytes.size() > 0x7FFFFFFFu) {
        error = "the file is too large";
        return false;
    }
    // Rebuilt texts are bounded by the longest word a tree can have been
    // trained on; this only stops crafted files from exhausting memory.
    const size_t textLimit = std::min<size_t>(0xFFFFFFF0u, (size_t{64} << 20) + 64 * bytes.size());
    // A record takes at least 8 bytes. The texts of trained files come to
    // a third more than the file; memory reserved beyond what is written
    // is never touched. The reservations stay small beside the
    // memory of a machine; beyond them the arrays grow as they fill.
    nodes_.reserve(std::min(bytes.size() / 8, size_t{1} << 22));
    texts_.reserve(std::min({textLimit, 4 * bytes.size(), size_t{1} << 28}));

    // What the ancestors demand: prefixContext grows at its end; the suffix
    // context grows at its front, towards the start of a buffer that it
    // ends; suffixLength is its length.
    std::string prefixContext;
    std::string suffixBuffer(256, '\0');
    size_t suffixLength = 0;
    auto suffixContext = [&] {
        return std::string_view(suffixBuffer).substr(suffixBuffer.size() - suffixLength);
    };
    auto prependSuffix = [&](std::string_view text) {
        if (suffixLength + text.size() > suffixBuffer.size()) {
            std::string larger(2 * (suffixLength + text.size()), '\0');
            std::memcpy(larger.data() + larger.size() - suffixLength, suffixContext().data(), suffixLength);
            suffixBuffer.swap(larger);
        }
        suffixLength += text.size();
        std::memcpy(suffixBuffer.data() + suffixBuffer.size() - suffixLength, text.data(), text.size());
    };

    struct frame {
        uint32_t node;
        size_t next;
        size_t rangeEnd;
        size_t prefixLength;
        size_t suffixLength;
    };
    std::vector<frame> stack;
    std::vector<std::string_view> fields;
    std::string core;

    size_t position = 0;
    size_t rangeEnd = bytes.size();
    for (;;) {
        record r;
        if (!readRecord(bytes, position, rangeEnd, r, fields, error)) return false;
        if (fields.size() < 2 || fields.size() % 2 != 0) {
            error = at(position, "wrong number of fields (" + std::to_string(fields.size()) +
                                  "; expected an even number of at least 2)");
            return false;
        }
        if (r.hasColon) {
            error = at(position, "a field holds a ':'");
            return false;
        }

        // Segment pairs: prefix, then suffix (when there are two or more),
        // then the infixes in order.
        const size_t pairs = fields.size() / 2;
        auto patternSegment = [&](size_t k) {
            if (k == 0 || pairs == 1) return fields[2 * k];
            if (k == pairs - 1) return fields[2];
            return fields[2 * k + 2];
        };
        auto replacementSegment = [&](size_t k) {
            if (k == 0 || pairs == 1) return fields[2 * k + 1];
            if (k == pairs - 1) return fields[3];
            return fields[2 * k + 3];
        };

        core.clear();
        for (size_t k = 0; k < pairs; ++k) {
            if (k > 0) core += ':';
            core.append(patternSegment(k));
        }

        const size_t patternLength = prefixContext.size() + core.size() + suffixLength + 3;
        size_t replacementLength = 3 + pairs - 1;
        for (size_t k = 0; k < pairs; ++k) replacementLength += replacementSegment(k).size();
        if (texts_.size() + patternLength + replacementLength > textLimit) {
            error = at(position, "the rebuilt rules grow too long");
            return false;
        }

        node n;
        n.position = static_cast<uint32_t>(position);
        n.depth = static_cast<uint32_t>(stack.size());
        n.end = static_cast<uint32_t>(nodes_.size() + 1);
        n.pattern = static_cast<uint32_t>(texts_.size());
        n.replacement = static_cast<uint32_t>(texts_.size() + patternLength);
        texts_.resize(texts_.size() + patternLength + replacementLength);
        char* out = texts_.data() + n.pattern;
        auto put = [&out](std::string_view text) {
            std::memcpy(out, text.data(), text.size());
            out += text.size();
        };
        *out++ = '^';
        put(prefixContext);
        put(core);
        put(suffixContext());
        *out++ = '$';
        *out++ = '\0';
        *out++ = '^';
        for (size_t k = 0; k < pairs; ++k) {
            if (k > 0) *out++ = ':';
            put(replacementSegment(k));
        }
        *out++ = '$';
        *out++ = '\0';
        const uint32_t index = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(n);
        if (stack.empty()) roots_.push_back(index);

        size_t next = r.next;
        const size_t childrenStart = position + r.size;
        if (childrenStart < r.subtreeEnd) {
            // The children see this node's own prefix and suffix as context:
            // the core before its first wildcard and after its last one (the
            // whole core for a rule without wildcards), trimmed.
            const size_t first = core.find(':');
            const size_t last = core.rfind(':');
            const std::string_view ownPrefix =
                trimmed(first == std::string::npos ? std::string_view() : std::string_view(core).substr(0, first));
            const std::string_view ownSuffix =
                trimmed(last == std::string::npos ? std::string_view(core) : std::string_view(core).substr(last + 1));
            stack.push_back({index, next, rangeEnd, prefixContext.size(), suffixLength});
            prefixContext.append(ownPrefix);
            prependSuffix(ownSuffix);
            position = childrenStart;
            rangeEnd = r.subtreeEnd;
            continue;
        }

        while (next == 0) {
            if (stack.empty()) return true;
            const frame f = stack.back();
            stack.pop_back();
            nodes_[f.node].end = static_cast<uint32_t>(nodes_.size());
            prefixContext.resize(f.prefixLength);
            suffixLength = f.suffixLength;
            rangeEnd = f.rangeEnd;
            next = f.next;
        }
        position = next;
    }
}

}  // namespace brantle

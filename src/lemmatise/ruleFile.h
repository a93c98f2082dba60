#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>


namespace brantle {

// A compact rule file loaded into memory, with every node's full pattern and
// replacement rebuilt in full notation ("^" ... ":" ... "$").
//
// The file is a sequence of records, one per tree node in pre-order. A record
// is a little-endian 32-bit offset to the node's next sibling (0 for the last
// child), the node's tab-separated fields and a line feed, padded with line
// feeds to a multiple of four bytes. The fields come in pairs (pattern
// segment, replacement segment): the prefix pair, then the suffix pair, then
// the infixes. Pattern fields leave out what the ancestors already demand at
// the start and at the end of the word; replacement fields are whole. A file
// may hold several trees one after another: each root's offset leads to the
// next root.
class ruleFile {
public:
    struct node {
        uint32_t pattern;      // offset of the NUL-terminated pattern in the text pool
        uint32_t replacement;  // offset of the NUL-terminated replacement
        uint32_t end;          // index one past the node's last descendant
        uint32_t depth;        // 0 for a root
        uint32_t position;     // byte offset of the node's record in the file
    };

    // Parses the bytes of a compact rule file. On failure returns false,
    // leaves the object empty and puts a message into error.
    bool parse(std::string_view bytes, std::string& error);
    // Reads and parses a file; messages name the file.
    bool load(const std::string& path, std::string& error);

    size_t size() const { return nodes_.size(); }
    const node& operator[](size_t i) const { return nodes_[i]; }
    const char* pattern(size_t i) const { return texts_.data() + nodes_[i].pattern; }
    const char* replacement(size_t i) const { return texts_.data() + nodes_[i].replacement; }
    // The lengths of the texts: each one's NUL byte is just before the next text.
    size_t patternLength(size_t i) const { return nodes_[i].replacement - nodes_[i].pattern - 1; }
    size_t replacementLength(size_t i) const {
        return (i + 1 < nodes_.size() ? nodes_[i + 1].pattern : texts_.size()) - nodes_[i].replacement - 1;
    }
    // Indices of the top-level roots, in file order.
    const std::vector<uint32_t>& roots() const { return roots_; }
    // The file as read.
    const std::string& bytes() const { return bytes_; }
    // Every pattern and replacement, each ended by its NUL byte.
    std::string_view texts() const { return {texts_.data(), texts_.size()}; }

    // Children of node i: i + 1, then end of that child, ... while below end of i.
    size_t firstChild(size_t i) const { return i + 1; }
    size_t childrenEnd(size_t i) const { return nodes_[i].end; }
    size_t nextSibling(size_t child) const { return nodes_[child].end; }

    // Parses bytes as parse does, keeping them without a copy.
    bool adopt(std::string&& bytes, std::string& error);

private:
    bool build(std::string& error);

    std::string bytes_;
    // Plain vectors: huge pages would save the lemmatiser a few ms of
    // loading, but cost the trainer, which reads rule files to combine them,
    // 7% more peak memory.
    std::vector<node> nodes_;
    std::vector<uint32_t> roots_;
    std::vector<char> texts_;
};

// The largest rule file: its offsets are 32-bit.
constexpr size_t ruleFileSizeLimit = 0x7FFFFFFF;

// Reads a whole file into bytes; false with a message when it cannot be
// read, is a device, or holds more than limit bytes (checked while reading,
// so that an endless pipe is refused once the limit is passed).
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   size_t limit = ruleFileSizeLimit);
// The same for the rest of an open stream (standard input, say), appended
// to bytes and named name in the messages; the stream stays open.
bool readWholeStream(FILE* f, const std::string& name, std::string& bytes, std::string& error,
                     size_t limit = ruleFileSizeLimit);

}  // namespace brantle

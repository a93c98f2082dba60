#pragma once
#include <cstddef>
#include <initializer_list>

namespace brantle {

// Small owned heap string of rule texts. Every object is counted in
// StrngCount; operations that return a strng hand a new heap object to the
// caller, who deletes it.
class strng {
public:
    explicit strng(const char* text);
    strng(const strng& other);
    strng& operator=(const strng&) = delete;
    ~strng();

    const char* text() const { return buf; }
    const char* c_str() const { return buf; }

    // Appends the texts of the listed strings in order (one new buffer). A
    // null entry ends the list.
    void cat(std::initializer_list<const strng*> parts);
    // Bytes from start on, at most count (negative: to the end).
    strng* substr(long start, long count) const;
    // This text without what it shares with prefix at its start and with
    // suffix at its end.
    strng* stripContext(const strng& prefix, const strng& suffix) const;
    // Removes leading and trailing spaces, tabs, line feeds, carriage returns.
    void trim();

private:
    strng(const char* text, size_t length);  // copies length bytes

    char* buf;
};

}  // namespace brantle

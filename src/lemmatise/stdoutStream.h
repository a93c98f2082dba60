#pragma once
#include <cstdio>
#include <ostream>
#include <streambuf>

namespace brantle {

// An output stream buffer that writes through stdio's standard output, so
// that code writing to an ostream and code writing with stdio share one
// buffer and one error state (checked with ferror(stdout)). With
// flushLines every line feed flushes (interactive use).
class stdoutBuffer : public std::streambuf {
public:
    explicit stdoutBuffer(bool flushLines = false) : flushLines_(flushLines) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (std::fputc(c, stdout) == EOF) return traits_type::eof();
        if (flushLines_ && c == '\n') std::fflush(stdout);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const size_t written = std::fwrite(s, 1, static_cast<size_t>(n), stdout);
        if (flushLines_ && std::char_traits<char>::find(s, static_cast<size_t>(n), '\n')) std::fflush(stdout);
        return static_cast<std::streamsize>(written);
    }
    int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }

private:
    bool flushLines_;
};

}  // namespace brantle

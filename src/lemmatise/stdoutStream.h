#pragma once
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

namespace brantle {

// An output stream buffer that writes through stdio's standard output, so
// that code writing to an ostream and code writing with stdio share one
// buffer and one error state (checked with ferror(stdout)). With
// flushLines every line feed flushes (interactive use).
class stdoutBuffer : public std::streambuf {
public:
    explicit stdoutBuffer(bool flushLines = false) : flushLines_(flushLines) {}
    // The number of bytes written through this buffer.
    unsigned long long written() const { return written_; }
    // Text to write before the next byte, if one comes.
    void writeBeforeNext(std::string text) { pending_ = std::move(text); }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        writePending();
        if (std::fputc(c, stdout) == EOF) return traits_type::eof();
        ++written_;
        if (flushLines_ && c == '\n') std::fflush(stdout);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n > 0) writePending();
        const size_t written = std::fwrite(s, 1, static_cast<size_t>(n), stdout);
        written_ += written;
        if (flushLines_ && std::char_traits<char>::find(s, static_cast<size_t>(n), '\n')) std::fflush(stdout);
        return static_cast<std::streamsize>(written);
    }
    int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }

private:
    void writePending() {
        if (pending_.empty()) return;
        written_ += std::fwrite(pending_.data(), 1, pending_.size(), stdout);
        pending_.clear();
    }

    bool flushLines_;
    std::string pending_;
    unsigned long long written_ = 0;
};

}  // namespace brantle

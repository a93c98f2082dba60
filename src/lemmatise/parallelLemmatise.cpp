#include "lemmatise/parallelLemmatise.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "base/boundedLine.h"
#include "base/signalMask.h"
#include "base/threadStart.h"

namespace brantle {

namespace {

// Blocks of about this many bytes are read and lemmatised at a time: small
// enough for the lines and their answers to stay in a core's cache and for
// a few megabytes of input to keep eight threads busy.
constexpr size_t blockSize = size_t{1} << 16;
constexpr size_t maxBlocksInFlight = 64;

// Reads a file descriptor in blocks that end at a line feed (only the last
// block of the input may end without one). A line longer than longestLine
// is never held whole: reading stops before it.
class blockReader {
public:
    // filling: read until a block is full; otherwise hand out the lines that
    // one read brought (for answers as the lines come).
    blockReader(int fd, bool filling) : fd_(fd), filling_(filling) {}

    // The next block into block; false at the end of the input, on a read
    // error (then failed() is true, and the line that the error cut short is
    // left out) and before a line that is too long (longLine()).
    bool next(std::string& block) {
        block.clear();
        block.swap(carry_);
        size_t lineStart = 0;  // where the line that is not complete yet begins
        while (!ended_) {
            if (lineStart > 0 && (!filling_ || block.size() >= blockSize)) break;
            const size_t had = block.size();
            block.resize(had + blockSize);
            ssize_t got;
            do got = ::read(fd_, block.data() + had, blockSize);
            while (got < 0 && errno == EINTR);
            block.resize(had + static_cast<size_t>(got > 0 ? got : 0));
            if (got < 0) {
                failed_ = true;
                block.resize(lineStart);
            }
            // The last line may end without a line feed.
            if (got <= 0) {
                ended_ = true;
                break;
            }
            const void* lf = std::memchr(block.data() + had, '\n', static_cast<size_t>(got));
            const size_t lineEnd = lf ? static_cast<size_t>(static_cast<const char*>(lf) - block.data()) : block.size();
            if (lineEnd - lineStart > longestLine) {
                cutBefore(block, lineStart);
                break;
            }
            if (lf) lineStart = block.rfind('\n') + 1;
        }
        if (!ended_) {
            carry_.assign(block, lineStart);
            block.resize(lineStart);
        }
        lines_ += static_cast<uint64_t>(std::count(block.begin(), block.end(), '\n'));
        return !block.empty();
    }
    bool failed() const { return failed_; }
    uint64_t longLine() const { return longLine_; }

private:
    // The line at lineStart is longer than longestLine: the lines before it
    // are kept and the reading ends.
    void cutBefore(std::string& block, size_t lineStart) {
        const auto before = std::count(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n');
        longLine_ = lines_ + static_cast<uint64_t>(before) + 1;
        block.resize(lineStart);
        ended_ = true;
    }

    const int fd_;
    const bool filling_;
    bool ended_ = false;
    bool failed_ = false;
    uint64_t lines_ = 0;     // line feeds in the blocks handed out
    uint64_t longLine_ = 0;  // the number of the line too long to be read; 0: none
    std::string carry_;      // the start of a line that the next read completes
};

void write(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

// One block of input and its answers; the ring of them carries blocks from
// the reader to the workers and their answers to the writer.
struct slot {
    std::string lines;
    std::string answers;
    bool done = false;
};

void lemmatiseOnThreads(const indexedRules& rules, blockReader& reader, std::FILE* out, const lineSettings& settings) {
    // Two blocks a thread keep every thread busy while the writer waits for
    // the oldest; at most 64 bound the memory of many threads.
    std::vector<slot> ring(std::min<size_t>(2 * size_t{settings.jobs}, maxBlocksInFlight));
    std::mutex lock;
    std::condition_variable work;      // a block to lemmatise, or the end
    std::condition_variable finished;  // a block's answers are ready
    size_t read = 0;     // blocks handed to the workers
    size_t claimed = 0;  // blocks a worker took
    size_t written = 0;  // blocks whose answers are out
    bool ending = false;
    std::exception_ptr failure;

    auto worker = [&] {
        std::unique_lock<std::mutex> held(lock);
        try {
            treeWalker walker(rules);
            lemmaChooser lemmas(walker, settings.choice);
            for (;;) {
                work.wait(held, [&] { return claimed < read || ending; });
                if (claimed == read) return;
                slot& s = ring[claimed++ % ring.size()];
                held.unlock();
                s.answers.clear();
                lemmatiseLines(lemmas, s.lines, settings.separator, s.answers);
                held.lock();
                s.done = true;
                finished.notify_one();
            }
        } catch (...) {
            // Out of memory: the writer stops at this block and passes it on.
            if (!held.owns_lock()) held.lock();
            if (!failure) failure = std::current_exception();
            finished.notify_one();
        }
    };
    std::vector<std::thread> threads;
    try {
        const externalSignalsBlocked inherited;  // signals stay with this thread
        for (unsigned k = 0; k < settings.jobs; ++k) threads.push_back(startThread(worker));
    } catch (...) {
        // The workers started so far end before the refusal travels on.
        {
            const std::lock_guard<std::mutex> ended(lock);
            ending = true;
        }
        work.notify_all();
        for (std::thread& t : threads) t.join();
        throw;
    }

    std::unique_lock<std::mutex> held(lock);
    bool inputEnded = false;
    while (!failure) {
        slot& oldest = ring[written % ring.size()];
        if (written < read && oldest.done) {
            held.unlock();
            write(out, oldest.answers);
            held.lock();
            oldest.done = false;
            ++written;
        } else if (!inputEnded && read - written < ring.size()) {
            // No worker touches this slot until read counts it.
            slot& s = ring[read % ring.size()];
            held.unlock();
            const bool got = reader.next(s.lines);
            held.lock();
            if (got) {
                ++read;
                work.notify_one();
            } else {
                inputEnded = true;
            }
        } else if (written == read) {
            break;
        } else {
            finished.wait(held, [&] { return oldest.done || failure; });
        }
    }
    ending = true;
    work.notify_all();
    held.unlock();
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

void lemmatiseLines(lemmaChooser& lemmas, std::string_view lines, const std::string& separator, std::string& out) {
    out.reserve(out.size() + 2 * lines.size() + 64);
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find('\n', at);
        const size_t next = end == std::string_view::npos ? lines.size() : end + 1;
        if (end == std::string_view::npos) end = lines.size();
        std::string_view word = lines.substr(at, end - at);
        if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
        const size_t n = lemmas.lemmatise(word);
        out.append(word);
        out += '\t';
        for (size_t k = 0; k < n; ++k) {
            if (k > 0) out.append(separator);
            out.append(lemmas.lemma(k));
        }
        out += '\n';
        at = next;
    }
}

lineReading lemmatiseWordLines(const indexedRules& rules, int fd, std::FILE* out, const lineSettings& settings) {
    blockReader reader(fd, !settings.unbuffered);
    if (settings.jobs > 1 && !settings.unbuffered) {
        lemmatiseOnThreads(rules, reader, out, settings);
        return {reader.failed(), reader.longLine()};
    }
    treeWalker walker(rules);
    lemmaChooser lemmas(walker, settings.choice);
    std::string block;
    std::string answers;
    while (reader.next(block)) {
        answers.clear();
        if (!settings.unbuffered) {
            lemmatiseLines(lemmas, block, settings.separator, answers);
            write(out, answers);
            continue;
        }
        // One line at a time, each answer out before the next line.
        for (size_t at = 0; at < block.size();) {
            const size_t lf = block.find('\n', at);
            const size_t next = lf == std::string::npos ? block.size() : lf + 1;
            answers.clear();
            lemmatiseLines(lemmas, std::string_view(block).substr(at, next - at), settings.separator, answers);
            write(out, answers);
            std::fflush(out);
            at = next;
        }
    }
    return {reader.failed(), reader.longLine()};
}

}  // namespace brantle

// The reader slot and the writer slot: the two open files of a rewriting pass.
//
// Both buffer in blocks of 256 KiB, so reading or writing one byte is an
// inline pointer step and the platform is called once per block. Each slot
// holds at most one file; opening a slot that still holds one closes it
// first. A memory form stands in for a file where a test or a pass wants to
// run over bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace rewrite {

constexpr std::size_t slot_block_size = 256 * 1024;

class ReaderSlot {
public:
    ReaderSlot();
    ~ReaderSlot();
    ReaderSlot(const ReaderSlot&) = delete;
    ReaderSlot& operator=(const ReaderSlot&) = delete;

    // False when the file cannot be opened; the slot is then empty.
    bool open(const std::u16string& name);
    // Reads a copy of `bytes` instead of a file.
    void open_memory(std::string_view bytes);
    void close();
    bool is_open() const { return file_ != host::no_file || memory_open_; }

    // True when no byte is left. An empty slot is always at end.
    bool at_end() { return pos_ == end_ && !refill(); }
    // The next byte, 0 to 255; 0 when nothing is left.
    unsigned char read_byte() {
        if (pos_ == end_ && !refill()) return 0;
        return static_cast<unsigned char>(*pos_++);
    }
    // The bytes already buffered, for loops that scan a run at a time.
    // Empty only at end.
    std::string_view buffered() {
        if (pos_ == end_) refill();
        return {pos_, static_cast<std::size_t>(end_ - pos_)};
    }
    // Consumes `count` of the bytes that buffered() showed.
    void skip(std::size_t count) { pos_ += count; }
    // For a reader that wants a few stretches of a long file: buffered(),
    // but a buffer that ran empty is refilled with about `want` bytes (a
    // page at least, a block at most) ...
    std::string_view buffered_some(std::size_t want) {
        if (pos_ == end_) refill(want);
        return {pos_, static_cast<std::size_t>(end_ - pos_)};
    }
    // ... and passes over `count` bytes, those beyond the buffered ones left
    // unread on the disk.
    void skip_far(std::uint64_t count);
    // How many of the buffered bytes come before the next zero byte (all of
    // them when there is none). Found once per zero byte, not per call.
    std::size_t before_zero() {
        if (!zero_known_ || zero_ < pos_) find_zero();
        return static_cast<std::size_t>(zero_ - pos_);
    }

    // Reads the next line into `line` (bytes, line end removed). A line ends
    // at LF, CR or CR LF; a last line without an end is a line too. False
    // when the reader was already at end.
    bool read_line(std::string& line);

private:
    bool refill(std::size_t want = slot_block_size);
    void find_zero();

    host::FileHandle file_ = host::no_file;
    bool memory_open_ = false;
    bool zero_known_ = false;
    const char* zero_ = nullptr;
    std::vector<char> block_;
    std::string memory_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
};

// Copies `n` bytes. Most writes of the passes are a few bytes (a quote, the
// words between two of them), which are copied here in two overlapping
// moves rather than by a call.
inline void copy_bytes(char* to, const char* from, std::size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

class WriterSlot {
public:
    WriterSlot();
    ~WriterSlot();
    WriterSlot(const WriterSlot&) = delete;
    WriterSlot& operator=(const WriterSlot&) = delete;

    // Creates or empties the file (with the host's fallback of truncating an
    // existing file). False when neither worked; the slot is then empty.
    bool create(const std::u16string& name);
    // Appends everything written to `*target` instead of a file.
    void create_memory(std::string* target);
    // How many bytes were written since the slot was opened.
    std::uint64_t written() const {
        return flushed_ + static_cast<std::uint64_t>(pos_ - block_.data());
    }
    // Writes out the buffer and closes. False when some write failed since
    // the slot was opened.
    bool close();
    bool is_open() const { return file_ != host::no_file || target_ != nullptr; }

    void write_byte(unsigned char byte) {
        if (pos_ == block_end_) flush();
        *pos_++ = static_cast<char>(byte);
    }
    // The passes carry every byte through unchanged, so this one call serves
    // both the single-byte and the UTF-8 text form.
    void write(std::string_view bytes) {
        if (bytes.size() <= static_cast<std::size_t>(block_end_ - pos_)) {
            copy_bytes(pos_, bytes.data(), bytes.size());
            pos_ += bytes.size();
            return;
        }
        write_beyond_block(bytes);
    }
    // Room for at least `n` bytes (n at most a block) after what is written,
    // for a pass that puts bytes there itself and then says how many with
    // advance(): it may put more than it keeps.
    char* room(std::size_t n) {
        if (n > static_cast<std::size_t>(block_end_ - pos_)) flush();
        return pos_;
    }
    void advance(std::size_t n) { pos_ += n; }
    bool failed() const { return failed_; }

private:
    void flush();
    void write_beyond_block(std::string_view bytes);

    host::FileHandle file_ = host::no_file;
    std::string* target_ = nullptr;
    std::uint64_t flushed_ = 0;  // bytes that left the block since the slot opened
    bool failed_ = false;
    std::vector<char> block_;
    char* pos_ = nullptr;
    char* block_end_ = nullptr;
};

}  // namespace rewrite

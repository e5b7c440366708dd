#include "rewrite/file_slots.h"

#include <algorithm>
#include <cstring>

namespace rewrite {

// ---- Reader slot ------------------------------------------------------------

ReaderSlot::ReaderSlot() : block_(slot_block_size) {}

ReaderSlot::~ReaderSlot() { close(); }

bool ReaderSlot::open(const std::u16string& name) {
    close();
    file_ = host::open_for_reading(name);
    return file_ != host::no_file;
}

void ReaderSlot::open_memory(std::string_view bytes) {
    close();
    memory_.assign(bytes);
    memory_open_ = true;
    pos_ = memory_.data();
    end_ = pos_ + memory_.size();
    zero_known_ = false;
}

void ReaderSlot::close() {
    if (file_ != host::no_file) host::close_file(file_);
    file_ = host::no_file;
    memory_open_ = false;
    memory_.clear();
    pos_ = end_ = nullptr;
    zero_known_ = false;
}

bool ReaderSlot::refill(std::size_t want) {
    if (file_ == host::no_file) return false;
    constexpr std::size_t page = 4096;
    want = std::min(block_.size(), std::max(page, (want + page - 1) / page * page));
    std::int64_t got = host::read_bytes(file_, block_.data(), want);
    // A read error ends the file as the end would: the pass writes what it has.
    if (got <= 0) return false;
    pos_ = block_.data();
    end_ = pos_ + got;
    zero_known_ = false;
    return true;
}

void ReaderSlot::skip_far(std::uint64_t count) {
    const auto held = static_cast<std::uint64_t>(end_ - pos_);
    if (count <= held) {
        pos_ += count;
        return;
    }
    pos_ = end_;
    count -= held;
    if (file_ == host::no_file) return;  // the memory form holds everything
    if (host::seek_file(file_, static_cast<std::int64_t>(count), host::SeekFrom::current) >= 0) {
        return;
    }
    // A file that cannot seek is read through instead.
    while (count > 0 && refill()) {
        const std::uint64_t step =
            std::min<std::uint64_t>(count, static_cast<std::uint64_t>(end_ - pos_));
        pos_ += step;
        count -= step;
    }
}

void ReaderSlot::find_zero() {
    const void* zero =
        pos_ == end_ ? nullptr : std::memchr(pos_, '\0', static_cast<std::size_t>(end_ - pos_));
    zero_ = zero ? static_cast<const char*>(zero) : end_;
    zero_known_ = true;
}

bool ReaderSlot::read_line(std::string& line) {
    line.clear();
    if (at_end()) return false;
    for (;;) {
        std::string_view run = buffered();
        if (run.empty()) return true;  // the last line had no line end
        auto stop =
            std::find_if(run.begin(), run.end(), [](char c) { return c == '\n' || c == '\r'; });
        std::size_t length = static_cast<std::size_t>(stop - run.begin());
        line.append(run.data(), length);
        if (stop == run.end()) {
            skip(length);
            continue;
        }
        skip(length + 1);
        // A CR takes the LF after it, even when a block boundary lies between.
        if (*stop == '\r' && !at_end() && *pos_ == '\n') skip(1);
        return true;
    }
}

// ---- Writer slot ------------------------------------------------------------

WriterSlot::WriterSlot() : block_(slot_block_size) {
    pos_ = block_.data();
    block_end_ = pos_ + block_.size();
}

WriterSlot::~WriterSlot() { close(); }

bool WriterSlot::create(const std::u16string& name) {
    close();
    failed_ = false;
    flushed_ = 0;
    file_ = host::create_for_writing(name);
    return file_ != host::no_file;
}

void WriterSlot::create_memory(std::string* target) {
    close();
    failed_ = false;
    flushed_ = 0;
    target_ = target;
}

void WriterSlot::flush() {
    std::size_t size = static_cast<std::size_t>(pos_ - block_.data());
    pos_ = block_.data();
    flushed_ += size;
    if (size == 0) return;
    if (target_) {
        target_->append(block_.data(), size);
    } else if (file_ == host::no_file || !host::write_bytes(file_, block_.data(), size)) {
        failed_ = true;
    }
}

void WriterSlot::write_beyond_block(std::string_view bytes) {
    flush();
    if (bytes.size() < block_.size()) {
        std::copy(bytes.begin(), bytes.end(), pos_);
        pos_ += bytes.size();
        return;
    }
    flushed_ += bytes.size();
    if (target_) {
        target_->append(bytes);
    } else if (file_ == host::no_file || !host::write_bytes(file_, bytes.data(), bytes.size())) {
        failed_ = true;
    }
}

bool WriterSlot::close() {
    if (!is_open()) {
        pos_ = block_.data();
        return !failed_;
    }
    flush();
    if (file_ != host::no_file && !host::close_written(file_)) failed_ = true;
    file_ = host::no_file;
    target_ = nullptr;
    return !failed_;
}

}  // namespace rewrite

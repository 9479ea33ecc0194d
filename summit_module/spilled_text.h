#pragma once

// Text written front to back and then read back once in the same order, kept in memory up to a
// limit and beyond it in a temporary file: the members of a large scan's record that follow the
// file list wait there while the list is written, instead of in memory.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace summit_module {

class SpilledText {
public:
    // Holds up to `memory_limit` bytes in memory before it writes them to its file.
    explicit SpilledText(std::size_t memory_limit = 256 * 1024);
    ~SpilledText();
    SpilledText(const SpilledText&) = delete;
    SpilledText& operator=(const SpilledText&) = delete;

    // Adds `text` at the end. Where no temporary file can be made the text stays in memory.
    // Throws std::runtime_error when the file cannot be written, and std::logic_error once the
    // text is being read back.
    void append(std::string_view text);

    // The number of bytes appended in all.
    std::size_t size() const { return size_; }

    // Hands `write` the bytes from where the last call stopped up to `end` (at most size()),
    // in pieces. Throws std::runtime_error when the file cannot be read back.
    void read_up_to(std::size_t end, const std::function<void(std::string_view)>& write);

private:
    void spill();

    std::size_t memory_limit_;
    std::string memory_;         // the bytes after those in the file
    std::FILE* file_ = nullptr;  // the first `in_file_` bytes, once there are any
    std::size_t in_file_ = 0;
    std::size_t size_ = 0;
    std::size_t read_ = 0;  // bytes handed out so far
    bool reading_ = false;
};

}  // namespace summit_module

/*
 * Buffers appended bytes in memory and moves the whole buffer to a temporary file each time it
 * outgrows the limit. The file always holds the earlier bytes and memory the later ones, so
 * reading the file first and memory second restores the order. All appends must come before the
 * first read, which rewinds the file and closes the text to further writing.
 */
#include "summit_module/spilled_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace summit_module {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("cannot ") + what +
                             " the scan's temporary file: " + std::strerror(errno));
}

}  // namespace

SpilledText::SpilledText(std::size_t memory_limit) : memory_limit_(memory_limit) {}

SpilledText::~SpilledText() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void SpilledText::append(std::string_view text) {
    if (reading_) {
        throw std::logic_error("SpilledText: appended to while being read back");
    }
    memory_ += text;
    size_ += text.size();
    // With a limit of 10, two appends of 6 bytes put all 12 in the file, not just the excess.
    if (memory_.size() > memory_limit_) {
        spill();
    }
}

void SpilledText::spill() {
    if (file_ == nullptr) {
        // Removed by the system when it is closed, or when the process ends.
        file_ = std::tmpfile();
        if (file_ == nullptr) {
            // Kept in memory instead: the record comes out the same, at a memory cost.
            memory_limit_ = std::numeric_limits<std::size_t>::max();
            return;
        }
    }
    if (std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size()) {
        fail("write");
    }
    in_file_ += memory_.size();
    memory_.clear();
}

void SpilledText::read_up_to(std::size_t end, const std::function<void(std::string_view)>& write) {
    end = std::min(end, size_);
    if (!reading_) {
        reading_ = true;
        // A C stream must be flushed or repositioned between writing and reading; the rewind
        // happens once, so later calls continue where the last stopped.
        if (file_ != nullptr && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)) {
            fail("read back");
        }
    }
    char piece[64 * 1024];
    while (read_ < end && read_ < in_file_) {
        const std::size_t want = std::min({sizeof piece, end - read_, in_file_ - read_});
        if (std::fread(piece, 1, want, file_) != want) {
            fail("read back");
        }
        write(std::string_view(piece, want));
        read_ += want;
    }
    // Here the file part is used up, so `read_` is at least `in_file_` and the subtraction cannot
    // wrap.
    if (read_ < end) {
        write(std::string_view(memory_).substr(read_ - in_file_, end - read_));
        read_ = end;
    }
}

}  // namespace summit_module

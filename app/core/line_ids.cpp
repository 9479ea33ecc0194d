#include "app/core/line_ids.h"

#include <functional>
#include <stdexcept>

namespace quillbox {

namespace {

std::size_t table_size(std::size_t max_lines) {
    std::size_t size = 16;
    while (size < 2 * max_lines)
        size *= 2;  // at most half full, so probes stay short
    return size;
}

}  // namespace

LineIds::LineIds(std::size_t max_lines) : slots_(table_size(max_lines)), mask_(slots_.size() - 1) {
    lines_.reserve(max_lines);
}

int LineIds::id_of(std::string_view line) {
    const std::uint64_t hash = std::hash<std::string_view>{}(line);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.id < 0) {
            if (2 * lines_.size() >= slots_.size()) {
                throw std::length_error("LineIds: more distinct lines than the table was made for");
            }
            slot.tag = tag;
            slot.id = static_cast<int>(lines_.size());
            lines_.push_back(line);
            return slot.id;
        }
        if (slot.tag == tag && lines_[slot.id] == line) {
            return slot.id;
        }
    }
}

}  // namespace quillbox

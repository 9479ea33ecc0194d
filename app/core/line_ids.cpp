#include "app/core/line_ids.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace quillbox {

namespace {

// Lines looked up ahead of the one being numbered: enough to cover a memory wait.
constexpr std::size_t PREFETCH_DISTANCE = 16;

std::uint64_t hash_of(std::string_view line) {
    return std::hash<std::string_view>{}(line);
}

std::size_t table_size(std::size_t lines) {
    std::size_t size = 16;
    while (size < 2 * lines)
        size *= 2;  // at most half full, so probes stay short
    return size;
}

void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace

LineIds::LineIds(std::size_t expected_lines)
    : slots_(table_size(expected_lines)), mask_(slots_.size() - 1) {
    lines_.reserve(expected_lines);
}

int LineIds::id_of(std::string_view line) {
    return find_or_add(line, hash_of(line));
}

void LineIds::append_ids(std::span<const std::string_view> lines, std::vector<int>& ids) {
    std::uint64_t ahead[PREFETCH_DISTANCE];
    const std::size_t count = lines.size();
    for (std::size_t i = 0; i < count + PREFETCH_DISTANCE; ++i) {
        const std::size_t ring = i % PREFETCH_DISTANCE;
        if (i >= PREFETCH_DISTANCE) {
            // The table may have grown since the hash was taken: find_or_add masks it anew.
            ids.push_back(find_or_add(lines[i - PREFETCH_DISTANCE], ahead[ring]));
        }
        if (i < count) {
            ahead[ring] = hash_of(lines[i]);
            prefetch(&slots_[ahead[ring] & mask_]);
        }
    }
}

int LineIds::find_or_add(std::string_view line, std::uint64_t hash) {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.id < 0) {
            if (lines_.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
                throw std::length_error("LineIds: more distinct lines than an int can number");
            }
            slot.tag = tag;
            slot.id = static_cast<int>(lines_.size());
            lines_.push_back(line);
            const int id = slot.id;
            if (2 * lines_.size() > slots_.size()) {
                grow();
            }
            return id;
        }
        if (slot.tag == tag && lines_[slot.id] == line) {
            return slot.id;
        }
    }
}

// Twice the slots, every line placed anew: texts with more distinct lines than expected cost
// one rehash per doubling instead of long probes.
void LineIds::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& moved : old) {
        if (moved.id < 0)
            continue;
        std::size_t i = hash_of(lines_[moved.id]) & mask_;
        while (slots_[i].id >= 0)
            i = (i + 1) & mask_;
        slots_[i] = moved;
    }
}

}  // namespace quillbox

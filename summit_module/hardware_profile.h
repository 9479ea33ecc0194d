#pragma once

// The machine's size class: memory, processors and graphics memory, the tier they fall in,
// and the build that the tier recommends.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "orva_core/json_text.h"

namespace summit_module {

inline constexpr std::chrono::seconds GPU_QUERY_TIMEOUT{10};

// Memory in GiB, rounded to one decimal.
double ram_gb_from_bytes(std::uint64_t bytes);

// The first graphics card's memory in GiB, rounded to one decimal, from the output of
// "nvidia-smi --query-gpu=memory.total --format=csv,noheader,nounits" (MiB per card);
// 0.0 for any output that does not start with such a number.
double gpu_vram_gb_from_query(std::string_view output);

// Runs the graphics query with its time-out and reads its answer; 0.0 when the program is
// missing, fails, hangs or answers anything else.
double query_gpu_vram_gb();

// "high", "medium" or "low" from the rounded sizes.
std::string recommended_tier(double ram_gb, double gpu_vram_gb);

// A fresh measurement: `ram_gb`, `gpu_vram_gb`, `cpu_cores`, `os`, `recommended_tier`, in this
// order. Never throws; what cannot be measured stays 0.0, 0 or the empty text.
orva::Json _get_hardware_profile();

// The four recommendation lines for `profile` (a hardware profile), joined with LF.
std::string build_description_for(const orva::Json& profile);

// The recommendation for a fresh hardware profile of this machine.
std::string get_recommended_build_description();

}  // namespace summit_module

/*
 * Measures the machine's memory, processor count, system name and video memory, and turns them
 * into a build tier and a Russian text recommending a build. _get_hardware_profile gathers the
 * figures into one JSON object and derives the tier from the rounded sizes stored there.
 * build_description_for works from such an object alone, so it can describe a profile without
 * measuring again. A reading that fails leaves a zero or an empty string, which pulls the tier
 * down instead of stopping the caller.
 */
#include "summit_module/hardware_profile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <system_error>
#include <vector>

#include "orva_core/process.h"
#include "orva_core/unicode.h"
#include "summit_module/decimal_round.h"
#include "summit_module/machine_facts.h"

namespace summit_module {

namespace {

constexpr double bytes_per_gib = 1073741824.0;
constexpr double mib_per_gib = 1024.0;

// Empty text must fail here, since std::all_of holds for an empty range: "." has nothing left once
// its dots are removed.
bool is_ascii_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A size with its one decimal always shown, so 16.0 keeps its ".0".
std::string one_decimal_text(double value) {
    std::array<char, 128> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1);
    // Fixed notation of a huge double can outgrow the 128 characters; std::to_string then gives
    // six decimals.
    if (written.ec != std::errc{}) {
        return std::to_string(value);
    }
    return std::string(text.data(), written.ptr);
}

std::string text_member(const orva::Json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end() || found->is_null()) {
        return {};
    }
    // A value of another type shows as its JSON text, so the number 5 reads "5".
    return found->is_string() ? found->get<std::string>() : found->dump();
}

double number_member(const orva::Json& map, const char* key) {
    const auto found = map.find(key);
    return found != map.end() && found->is_number() ? found->get<double>() : 0.0;
}

}  // namespace

double ram_gb_from_bytes(std::uint64_t bytes) {
    // 16900000000 bytes are about 15.74 GiB and give 15.7.
    return round_decimal(static_cast<double>(bytes) / bytes_per_gib, 1);
}

double gpu_vram_gb_from_query(std::string_view output) {
    const std::vector<std::string> pieces = orva::unicode::split_whitespace(output);
    if (pieces.empty()) {
        return 0.0;
    }
    // nvidia-smi prints a line per GPU and only the first counts: "24576\n8192" gives 24.0.
    const std::string& first = pieces.front();
    std::string without_dots = first;
    std::erase(without_dots, '.');
    // Keeps out signs, exponents and words such as "inf", which std::from_chars would accept.
    if (!is_ascii_digits(without_dots)) {
        return 0.0;
    }
    // "1.2.3" passes the digit test but is no number.
    double mib = 0.0;
    const auto parsed = std::from_chars(first.data(), first.data() + first.size(), mib);
    // Parsing "1.2.3" stops after "1.2", short of the end, so the pointer check rejects it.
    if (parsed.ec != std::errc{} || parsed.ptr != first.data() + first.size()) {
        return 0.0;
    }
    // Rounding can lift a card onto a tier threshold: 24564 MiB is 23.99 GiB and becomes 24.0.
    return round_decimal(mib / mib_per_gib, 1);
}

double query_gpu_vram_gb() {
    try {
        orva::process::Options options;
        options.timeout = GPU_QUERY_TIMEOUT;
        const auto result = orva::process::run(
            {"nvidia-smi", "--query-gpu=memory.total", "--format=csv,noheader,nounits"}, options);
        if (result.exit_code != 0) {
            return 0.0;
        }
        return gpu_vram_gb_from_query(result.output);
    } catch (const std::exception&) {
        return 0.0;
    }
}

std::string recommended_tier(double ram_gb, double gpu_vram_gb) {
    // Either figure suffices: 64 GB of RAM gives "high" even with no GPU.
    if (gpu_vram_gb >= 24 || ram_gb >= 64) {
        return "high";
    }
    if (gpu_vram_gb >= 12 || ram_gb >= 32) {
        return "medium";
    }
    return "low";
}

orva::Json _get_hardware_profile() {
    orva::Json profile = orva::Json::object();
    profile["ram_gb"] = 0.0;
    profile["gpu_vram_gb"] = 0.0;
    profile["cpu_cores"] = 0;
    profile["os"] = "";
    profile["recommended_tier"] = "low";

    try {
        // If the memory query throws, the processor count is skipped too and stays 0.
        profile["ram_gb"] = ram_gb_from_bytes(system_facts::total_memory_bytes());
        profile["cpu_cores"] = system_facts::logical_processor_count();
    } catch (const std::exception&) {
        // What was read stays; the rest keeps its zero.
    }
    // A separate try, so a failure above does not cost the system name.
    try {
        profile["os"] = system_facts::os_name();
    } catch (const std::exception&) {
    }
    profile["gpu_vram_gb"] = query_gpu_vram_gb();
    profile["recommended_tier"] =
        recommended_tier(profile["ram_gb"].get<double>(), profile["gpu_vram_gb"].get<double>());
    return profile;
}

std::string build_description_for(const orva::Json& profile) {
    const std::string tier = text_member(profile, "recommended_tier");
    std::string advice;
    if (tier == "high") {
        advice = "Рекомендуется: максимальная сборка (крупные локальные модели, 32B+).";
    } else if (tier == "medium") {
        advice = "Рекомендуется: средняя сборка (модели 7B–14B, Q4).";
    } else {
        // Also reached when the tier is missing or unknown.
        advice = "Рекомендуется: минимальная сборка (лёгкие модели 2B–7B, Q4).";
    }
    const auto cores = profile.find("cpu_cores");
    // Only an integer is shown; 8.0 or "8" reads as 0.
    const std::string cores_text =
        cores != profile.end() && cores->is_number_integer() ? cores->dump() : "0";

    return "ОС: " + text_member(profile, "os") +
           "  |  RAM: " + one_decimal_text(number_member(profile, "ram_gb")) +
           " ГБ  |  CPU: " + cores_text +
           " ядер  |  GPU VRAM: " + one_decimal_text(number_member(profile, "gpu_vram_gb")) +
           " ГБ\n" + "Уровень: " + tier + "\n" + advice + "\n" +
           "Вы можете скачать любую версию (минимальную, среднюю или максимальную) — "
           "ограничений нет.";
}

// Measures afresh on each call, including the nvidia-smi run.
std::string get_recommended_build_description() {
    return build_description_for(_get_hardware_profile());
}

}  // namespace summit_module

#include "summit_module/hardware_profile.h"

#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "orva_core/platform.h"

#include "tests/summit_module/context_fixtures.h"

namespace summit_module {
namespace {

using test::StandInPrograms;

constexpr std::uint64_t gib = 1073741824;
constexpr std::uint64_t mib = 1048576;

struct TierCase {
    double ram_gb;
    double gpu_vram_gb;
    const char* tier;
};

TEST(RecommendedTier, FollowsTheRoundedSizes) {
    // Either size can lift the tier on its own: 64 of memory or 24 of graphics memory gives high,
    // 32 or 12 gives medium. The values one tenth below each bound show that the bounds are
    // inclusive.
    const TierCase cases[] = {
        {64.0, 0.0, "high"},    {32.0, 0.0, "medium"}, {31.9, 0.0, "low"},    {0.0, 24.0, "high"},
        {8.0, 24.0, "high"},    {0.0, 23.9, "medium"}, {0.0, 12.0, "medium"}, {16.0, 11.9, "low"},
        {63.9, 23.9, "medium"}, {0.0, 0.0, "low"},
    };
    for (const TierCase& c : cases) {
        EXPECT_EQ(recommended_tier(c.ram_gb, c.gpu_vram_gb), c.tier)
            << "ram " << c.ram_gb << " vram " << c.gpu_vram_gb;
    }
}

TEST(RamGb, RoundsTheExactValueToOneDecimal) {
    EXPECT_EQ(ram_gb_from_bytes(16 * gib), 16.0);
    EXPECT_EQ(ram_gb_from_bytes(0), 0.0);
    // 15.25 and 15.75 are exact in binary: ties go to the even digit.
    EXPECT_EQ(ram_gb_from_bytes(15 * gib + gib / 4), 15.2);
    EXPECT_EQ(ram_gb_from_bytes(15 * gib + 3 * gib / 4), 15.8);
    EXPECT_EQ(ram_gb_from_bytes(15 * gib + 600 * mib), 15.6);
}

TEST(RamGb, SlightlyBelow32GiBRoundsUpAndCountsAsMedium) {
    // 20 MiB is about 0.02 GiB, so 31.98 rounds to 32.0. The tier is chosen from the rounded size;
    // the exact one would fall just short of medium.
    const double ram = ram_gb_from_bytes(32 * gib - 20 * mib);
    EXPECT_EQ(ram, 32.0);
    EXPECT_EQ(recommended_tier(ram, 0.0), "medium");
}

TEST(GpuQueryOutput, OnlyALeadingNumberOfTheFirstCardCounts) {
    // The query answers in MiB, so 24576 / 1024 gives 24.0. With several cards the first line
    // counts and not the largest, hence 8.0 for 8192 before 24576. A sign, a hexadecimal prefix or
    // plain text gives 0.0 and no error.
    const std::pair<const char*, double> cases[] = {
        {"24576\n", 24.0}, {"  12288  \r\n", 12.0},  {"8192\n24576\n", 8.0},
        {"6144 MiB", 6.0}, {"24576.5", 24.0},        {"5.", 0.0},
        {"N/A\n", 0.0},    {"[Not Supported]", 0.0}, {"", 0.0},
        {"1.2.3", 0.0},    {"-8192", 0.0},           {"0x2000", 0.0},
        {"\n\n  \t", 0.0},
    };
    for (const auto& [output, expected] : cases) {
        EXPECT_EQ(gpu_vram_gb_from_query(output), expected) << '"' << output << '"';
    }
}

struct GpuCase {
    const char* name;
    test::Reply reply;
    double gpu_vram_gb;
};

constexpr const char* system_name = orva::platform::is_windows ? "Windows" : "Linux";

class HardwareProfileWithStandIn : public ::testing::Test {
protected:
    StandInPrograms programs;

    // The loop below calls this once for each case, so a new reply has to take the place of the
    // one before.
    void stand_in(const test::Reply& reply) { programs.add("nvidia-smi", reply); }
};

TEST_F(HardwareProfileWithStandIn, ReadsTheGraphicsQuery) {
    // The last case prints a good number but exits with 3, which shows that the output of a failed
    // query is ignored.
    const GpuCase cases[] = {
        {"a number", {"24576\n"}, 24.0},
        {"N/A", {"N/A\n"}, 0.0},
        {"several cards", {"8192\n24576\n"}, 8.0},
        {"a non-zero exit", {"24576\n", 3}, 0.0},
    };
    for (const GpuCase& c : cases) {
        stand_in(c.reply);
        const orva::Json profile = _get_hardware_profile();
        EXPECT_EQ(profile["gpu_vram_gb"].get<double>(), c.gpu_vram_gb) << c.name;
        EXPECT_EQ(orva::test::read_file(programs / "arguments"),
                  "--query-gpu=memory.total --format=csv,noheader,nounits\n")
            << c.name;
    }
}

TEST_F(HardwareProfileWithStandIn, TwentyFourGiBOfGraphicsMemoryIsHighWhateverTheMemory) {
    stand_in({"24576\n"});
    const orva::Json profile = _get_hardware_profile();
    EXPECT_EQ(profile["gpu_vram_gb"].get<double>(), 24.0);
    EXPECT_EQ(profile["recommended_tier"], "high");
    EXPECT_EQ(profile["recommended_tier"], recommended_tier(profile["ram_gb"].get<double>(), 24.0));
}

TEST_F(HardwareProfileWithStandIn, AHangingQueryIsCutOffAtItsTimeOut) {
    stand_in({"", 0, std::chrono::seconds(60)});
    const auto start = std::chrono::steady_clock::now();
    const orva::Json profile = _get_hardware_profile();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(profile["gpu_vram_gb"].get<double>(), 0.0);
    EXPECT_GE(elapsed, GPU_QUERY_TIMEOUT - std::chrono::seconds(1));
    EXPECT_LT(elapsed, std::chrono::seconds(40));
}

TEST(HardwareProfile, WithoutTheQueryProgramTheTierFollowsMemoryAlone) {
    StandInPrograms nothing_on_path(/*alone=*/true);
    const orva::Json profile = _get_hardware_profile();
    EXPECT_EQ(
        test::keys_of(profile),
        (std::vector<std::string>{"ram_gb", "gpu_vram_gb", "cpu_cores", "os", "recommended_tier"}));
    EXPECT_EQ(profile["gpu_vram_gb"].get<double>(), 0.0);
    // Memory and core count belong to the machine that runs the test, so they can only be required
    // to be positive.
    EXPECT_GT(profile["ram_gb"].get<double>(), 0.0);
    EXPECT_GT(profile["cpu_cores"].get<int>(), 0);
    EXPECT_TRUE(profile["cpu_cores"].is_number_integer());
    EXPECT_EQ(profile["os"], system_name);
    EXPECT_EQ(profile["recommended_tier"], recommended_tier(profile["ram_gb"].get<double>(), 0.0));
}

// Puts the tier in as given and does not derive it from the sizes, so each caller must pass one
// that fits its numbers.
orva::Json profile_of(double ram, double vram, int cores, const char* tier) {
    return {{"ram_gb", ram},
            {"gpu_vram_gb", vram},
            {"cpu_cores", cores},
            {"os", "Windows"},
            {"recommended_tier", tier}};
}

TEST(BuildDescription, NamesTheBuildOfEachTier) {
    // The closing sentence is the same for all tiers; only the recommendation line before it
    // changes.
    const std::string ending =
        "\nВы можете скачать любую версию (минимальную, среднюю или максимальную) — "
        "ограничений нет.";
    EXPECT_EQ(build_description_for(profile_of(16.0, 0.0, 8, "low")),
              "ОС: Windows  |  RAM: 16.0 ГБ  |  CPU: 8 ядер  |  GPU VRAM: 0.0 ГБ\n"
              "Уровень: low\n"
              "Рекомендуется: минимальная сборка (лёгкие модели 2B–7B, Q4)." +
                  ending);
    EXPECT_EQ(build_description_for(profile_of(31.9, 12.0, 12, "medium")),
              "ОС: Windows  |  RAM: 31.9 ГБ  |  CPU: 12 ядер  |  GPU VRAM: 12.0 ГБ\n"
              "Уровень: medium\n"
              "Рекомендуется: средняя сборка (модели 7B–14B, Q4)." +
                  ending);
    EXPECT_EQ(build_description_for(profile_of(128.0, 24.0, 32, "high")),
              "ОС: Windows  |  RAM: 128.0 ГБ  |  CPU: 32 ядер  |  GPU VRAM: 24.0 ГБ\n"
              "Уровень: high\n"
              "Рекомендуется: максимальная сборка (крупные локальные модели, 32B+)." +
                  ending);
}

TEST_F(HardwareProfileWithStandIn, TheRecommendationMeasuresAfresh) {
    stand_in({"24576\n"});
    const std::string text = get_recommended_build_description();
    EXPECT_NE(text.find("  |  GPU VRAM: 24.0 ГБ\nУровень: high\n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("ОС: " + std::string(system_name) + "  |  RAM: ", 0), 0u) << text;
}

}  // namespace
}  // namespace summit_module

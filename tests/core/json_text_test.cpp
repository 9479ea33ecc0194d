#include "orva_core/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "orva_core/platform.h"
#include "orva_core/text_file.h"
#include "tests/support/temp_dir.h"

namespace orva::json_text {
namespace {

// What python3's json.dumps(value, ensure_ascii=False) writes, on one line and with indent=2.
constexpr std::string_view sample_column =
    R"({"a": [1, 2], "b": {}, "c": [], "d": {"e": null, "f": true, "g": 1.5, )"
    R"("h": "é\n\"\u0001"}, "i": [[], {}], "j": -0.0, "k": 1e+100, )"
    R"("l": 12345678901234567890})";

constexpr std::string_view sample_file = R"({
  "a": [
    1,
    2
  ],
  "b": {},
  "c": [],
  "d": {
    "e": null,
    "f": true,
    "g": 1.5,
    "h": "é\n\"\u0001"
  },
  "i": [
    [],
    {}
  ],
  "j": -0.0,
  "k": 1e+100,
  "l": 12345678901234567890
})";

TEST(JsonTextTest, BothFormsMatchTheSuitesWriter) {
    const Json value = parse(sample_column);
    EXPECT_EQ(column_text(value), sample_column);
    EXPECT_EQ(file_text(value), sample_file);
    EXPECT_EQ(parse(sample_file), value);
}

TEST(JsonTextTest, FormsOfSmallValues) {
    struct Case {
        Json value;
        std::string_view column;
        std::string_view file;
    };
    const Case cases[] = {
        {Json::object(), "{}", "{}"},
        {Json::array(), "[]", "[]"},
        {Json("x"), R"("x")", R"("x")"},
        {Json(nullptr), "null", "null"},
        {Json::array({Json::object({{"k", "v"}})}), R"([{"k": "v"}])",
         "[\n  {\n    \"k\": \"v\"\n  }\n]"},
        {Json::object({{"z", 1}, {"a", 2}}), R"({"z": 1, "a": 2})",
         "{\n  \"z\": 1,\n  \"a\": 2\n}"},
        // Floats as Python's repr writes them: fixed up to 16 digits before the point.
        {Json(1e15), "1000000000000000.0", "1000000000000000.0"},
        {Json(1234567890123456.0), "1234567890123456.0", "1234567890123456.0"},
        {Json(1e16), "1e+16", "1e+16"},
        {Json(0.0001), "0.0001", "0.0001"},
        {Json(2.5e-7), "2.5e-07", "2.5e-07"},
        {Json(5e-324), "5e-324", "5e-324"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(column_text(c.value), c.column);
        EXPECT_EQ(file_text(c.value), c.file);
    }
}

// The writer's own forms of strings and integers are nlohmann's, byte for byte.
TEST(JsonTextTest, ScalarsAreWrittenAsNlohmannWritesThem) {
    std::string every_ascii;
    for (int c = 0; c < 0x80; ++c) {
        every_ascii += static_cast<char>(c);
    }
    const Json cases[] = {
        Json(every_ascii),
        Json("é ü \xe2\x82\xac \xf0\x9f\x98\x80 \\ \" /"),
        Json("bad \xff\xfe and \xe2\x82 cut"),
        Json(std::int64_t{-9223372036854775807} - 1),
        Json(std::int64_t{9223372036854775807}),
        Json(std::uint64_t{18446744073709551615u}),
        Json(0),
        Json(-7),
        Json(true),
        Json(false),
    };
    for (const Json& value : cases) {
        const std::string expected = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        EXPECT_EQ(column_text(value), expected);
        EXPECT_EQ(
            file_text(Json::object({{value.is_string() ? value.get<std::string>() : "k", value}})),
            "{\n  " + (value.is_string() ? expected : std::string("\"k\"")) + ": " + expected +
                "\n}");
    }
}

// Long runs are passed over eight bytes at a time: a byte to escape or an invalid one is found
// wherever it falls in the run, and bytes beside them (DEL, a space, UTF-8) are kept as they are.
TEST(JsonTextTest, EscapesAreFoundAnywhereInALongRun) {
    // The first run begins with plain ASCII (the part before the first byte to look at), the
    // second with a line break (everything after it is checked and escaped).
    for (const std::string run : {"abcdefghijklmnop\x7f qrstuvwx\xc3\xa9yz0123",
                                  "\nabcdefghijklmnop\x7f qrstuvwx\xc3\xa9yz0123"}) {
        for (const char special : {'\n', '"', '\\', '\x01', '\x1f', '\t', '\x7f', '\xff'}) {
            for (std::size_t at = 0; at < run.size(); ++at) {
                if ((static_cast<unsigned char>(run[at]) & 0xC0) == 0x80) {
                    continue;  // keep the UTF-8 sequence whole
                }
                std::string text = run;
                text[at] = special;
                if (static_cast<unsigned char>(run[at]) >= 0xC0) {
                    text.erase(at + 1, 1);
                }
                const Json value(text);
                EXPECT_EQ(column_text(value),
                          value.dump(-1, ' ', false, Json::error_handler_t::replace))
                    << at;
            }
        }
    }
}

TEST(JsonTextTest, TheStreamedFileFormIsTheFileForm) {
    // Well past the pieces in which the text is handed to the stream.
    Json value = Json::array();
    for (int i = 0; i < 20000; ++i) {
        value.push_back({{"page", i}, {"to", "line\n" + std::to_string(i)}, {"seen", nullptr}});
    }
    for (const Json& sample : {value, Json::array(), Json("x"), parse(sample_column)}) {
        std::ostringstream out;
        write_file_text(out, sample);
        EXPECT_EQ(out.str(), file_text(sample));
    }
}

TEST(JsonTextTest, InvalidUtf8InStringsIsReplacedNotThrown) {
    const Json value = Json::object({{"k\xff", "a\xc3"}});
    EXPECT_EQ(column_text(value), "{\"k\xef\xbf\xbd\": \"a\xef\xbf\xbd\"}");
    EXPECT_EQ(file_text(value), "{\n  \"k\xef\xbf\xbd\": \"a\xef\xbf\xbd\"\n}");
}

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonTextTest, DeepAndLongValuesDoNotExhaustTheStack) {
    // Built without parse, which refuses this depth.
    const std::size_t depth = 100000;
    Json value = Json::array();
    for (std::size_t i = 1; i < depth; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    EXPECT_EQ(column_text(value), nested(depth));

    // The file form of n nested arrays: 2n brackets, 2(n-1) line breaks, 2(n-1)^2 spaces.
    const std::size_t n = 1000;
    const std::string text = file_text(parse(std::string(n, '[') + std::string(n, ']')));
    EXPECT_EQ(text.size(), 2 * n + 2 * (n - 1) + 2 * (n - 1) * (n - 1));
    EXPECT_EQ(text.substr(0, 8), "[\n  [\n  ");

    const std::string long_text(1 << 20, 'x');
    EXPECT_EQ(column_text(Json::array({long_text})), "[\"" + long_text + "\"]");
}

TEST(JsonTextTest, ParseRefusesBomAndInvalidJson) {
    const std::string_view bad[] = {
        "\xef\xbb\xbf{}", "", "{", "{\"a\": }", "[1,]", "{} x", "\"\xff\"", "NaN", "1e400",
    };
    for (const auto text : bad) {
        EXPECT_THROW(parse(text), JsonParseError) << testing::PrintToString(text);
        Json out = "untouched";
        EXPECT_FALSE(try_parse(text, out)) << testing::PrintToString(text);
        EXPECT_EQ(out, "untouched");
    }
    // Deeper than the suite's other applications read: a copy of such a value would
    // exhaust the stack.
    const std::string too_deep = "[" + nested(max_depth) + "]";
    EXPECT_THROW(parse(too_deep), JsonParseError);
    Json out;
    EXPECT_FALSE(try_parse(too_deep, out));
    // Brackets inside strings do not count.
    const std::string at_limit = "{\"a\": \"[\\\"[\", \"b\": " + nested(max_depth - 1) + "}";
    EXPECT_NO_THROW(parse(at_limit));

    ASSERT_TRUE(try_parse(" {\"b\": 1, \"a\": [true]} ", out));
    EXPECT_EQ(column_text(out), R"({"b": 1, "a": [true]})");
}

TEST(JsonTextTest, WriteFileThenReadFile) {
    test::TempDir dir;
    const auto path = dir / "sdk_config.json";
    const Json value = Json::object({{"name", "Zoë"}, {"list", {1, 2}}});
    write_file(path, value);
    EXPECT_EQ(test::read_file(path),
              text_file::with_line_ends(file_text(value), platform::line_end));
    EXPECT_EQ(read_file(path), value);
}

TEST(JsonTextTest, ReadFileErrorsNameThePath) {
    test::TempDir dir;
    test::write_file(dir / "bom.json", "\xef\xbb\xbf{}");
    test::write_file(dir / "broken.json", "{\"a\":");
    test::write_file(dir / "latin1.json", "{\"a\": \"caf\xe9\"}");
    test::write_file(dir / "empty.json", "");
    for (const char* name : {"bom.json", "broken.json", "empty.json"}) {
        try {
            read_file(dir / name);
            FAIL() << name << " parsed";
        } catch (const JsonParseError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    for (const char* name : {"latin1.json", "missing.json"}) {
        try {
            read_file(dir / name);
            FAIL() << name << " was read";
        } catch (const JsonParseError& e) {
            FAIL() << name << " gave a parse error: " << e.what();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace orva::json_text

// The JSON text of both benchmarks' result files.
#include "json.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace qxbench {
namespace {

TEST(Json, StringsEscapeWhatJsonCannotHoldRaw) {
    struct Case {
        std::string text, json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir", "\"C:\\\\dir\""},
        {"two\nlines\tand\r", "\"two\\nlines\\tand\\r\""},
        {std::string("\x01\x1f", 2) + std::string(1, '\0'), "\"\\u0001\\u001f\\u0000\""},
        {"\xc2\xb5s and \x7f", "\"\xc2\xb5s and \x7f\""},  // UTF-8 and DEL stay as they are
    };
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

TEST(Json, NumbersKeepSixDigitsAndWhatIsNotFiniteIsNull) {
    EXPECT_EQ(jsonNumber(0.000123456789), "0.000123457");
    EXPECT_EQ(jsonNumber(32767), "32767");
    EXPECT_EQ(jsonNumber(1.5e12), "1.5e+12");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(jsonNumber(-std::numeric_limits<double>::infinity()), "null");
}

}  // namespace
}  // namespace qxbench

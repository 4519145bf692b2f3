// The portable floating-point text conversions agree with the standard library's
// wherever that has them, so the browser build reads and writes numbers alike.
#include "platform/core/number_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dm {
namespace {

// Runs the portable conversions beside std::from_chars and std::to_chars on the same input and
// requires the same outcome. Parsing is compared by error code, by how far the pointer moved and,
// on success, by value. Formatting is compared as text, so both the digits and the choice of
// notation must match.
TEST(NumberText, PortableParseAgreesWithFromChars) {
    const std::vector<std::string> inputs = {
        "0",    "-0",    "1.5",   "-2.25", ".5",     "5.",    "1e3",  "1E-3", "1e",   "1e+",  "+1",
        "-",    ".",     "",      " 1",    "abc",    "12abc", "inf",  "-inf", "nan",  "1e400", "-1e400",
        "1e-400", "0.000001", "123456789.123456789", "7.0.1", "3e5x"};
    for (auto format : {std::chars_format::general, std::chars_format::fixed}) {
        for (const std::string& s : inputs) {
            // std::from_chars leaves the value alone when it finds no number, so both variables
            // need a defined start.
            double expected = -99, actual = -99;
            auto e = std::from_chars(s.data(), s.data() + s.size(), expected, format);
            auto a = portableParseFloating(s.data(), s.data() + s.size(), actual, format);
            SCOPED_TRACE("'" + s + "' fixed=" + std::to_string(format == std::chars_format::fixed));
            EXPECT_EQ(a.ec, e.ec);
            // The offset shows how much was consumed: "12abc" must stop after 2 characters.
            EXPECT_EQ(a.ptr - s.data(), e.ptr - s.data());
            // NaN is unequal to itself, so this skips the value check for "nan", which could not
            // pass.
            if (e.ec == std::errc{} && expected == expected) {
                EXPECT_EQ(actual, expected);
            }
        }
    }
}

TEST(NumberText, PortableFormatIsTheShortestRoundTrip) {
    for (float v : {0.0f, 1.0f, -2.5f, 0.1f, 1.0f / 3.0f, 100000.0f, 1e10f, 1e-5f, 3.4028235e38f, 75.25f}) {
        char expected[64], actual[64];
        auto e = std::to_chars(expected, expected + sizeof expected, v);
        auto a = portableFormatFloating(actual, actual + sizeof actual, v);
        ASSERT_EQ(a.ec, std::errc{});
        // Neither conversion writes a terminating zero, so the returned end pointer bounds the
        // string.
        EXPECT_EQ(std::string(actual, a.ptr), std::string(expected, e.ptr));
    }
}

}  // namespace
}  // namespace dm

/*
 * Checks the text helpers that work on UTF-8 bytes: lossy decoding, trimming, lower-casing, and
 * the pattern that picks a serial out of a device list. Most inputs are written as byte escapes,
 * so the tests do not depend on the source encoding. They concentrate on the places where a
 * bytewise or ASCII-only treatment would give a different result.
 */
#include "core/sync/regexes.hpp"
#include "core/utils/unicode_text.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using core::utils::decode_utf8_lossy;
using core::utils::to_lower_case;
using core::utils::trim_end_white_space;
using core::utils::trim_white_space;

// U+FFFD in UTF-8, the mark that stands in for undecodable bytes.
const std::string replacement = "\xEF\xBF\xBD";

TEST(Utf8Decoding, ReplacesEachMaximalIllFormedSubpart) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // A truncated sequence that was valid so far gives one mark: F0 9F 98 at the end is a single
    // one. Where the second byte already cannot follow the first, each byte gets its own: E0 80 80
    // gives three, and F4 90 80 80, beyond U+10FFFF, gives four. The case with a zero byte passes
    // its length, as a plain literal would end there.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + replacement + "b"},
        {"\xC0\xAF", replacement + replacement}, // overlong form
        {"\xE0\x80\x80", replacement + replacement + replacement},
        {"\xED\xA0\x80", replacement + replacement + replacement}, // surrogate
        {"\xF0\x9F\x98", replacement},                             // cut short at the end
        {"\xF0\x9F"
         "x",
         replacement + "x"},
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_utf8_lossy(c.bytes), c.text) << testing::PrintToString(c.bytes);
    }
}

TEST(WhiteSpaceTrimming, RemovesUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(trim_end_white_space("  a b \t\r\n"), "  a b");
    // After the x come a next-line control, a no-break space, an ideographic space, a line
    // separator, a vertical tab and a form feed.
    EXPECT_EQ(trim_end_white_space("x\xC2\x85\xC2\xA0\xE3\x80\x80\xE2\x80\xA8\x0B\x0C"), "x");
    EXPECT_EQ(trim_end_white_space(" \n\t"), "");
    EXPECT_EQ(trim_end_white_space(""), "");
    // Zero-width space and the byte-order mark are not White_Space.
    EXPECT_EQ(trim_end_white_space("x\xE2\x80\x8B"), "x\xE2\x80\x8B");
    EXPECT_EQ(trim_end_white_space("x\xEF\xBB\xBF"), "x\xEF\xBB\xBF");
    // The em space takes three bytes, and removing it must stop at the whole two-byte letter
    // before it.
    EXPECT_EQ(trim_end_white_space("\xC3\xA9\xE2\x80\x83"), "\xC3\xA9");
    EXPECT_EQ(trim_white_space("\xE2\x80\x83 Google\n"), "Google");
    EXPECT_EQ(trim_white_space(" \n"), "");
}

TEST(LowerCasing, FollowsUnicodeMappings) {
    EXPECT_EQ(to_lower_case("Com.Android.ABC_9"), "com.android.abc_9");
    EXPECT_EQ(to_lower_case("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9"); // ÉTÉ
    // For the omega the first byte changes too, CE A9 to CF 89, so lower-casing has to map
    // characters, not single bytes.
    EXPECT_EQ(to_lower_case("\xCE\xA9\xD0\x96"), "\xCF\x89\xD0\xB6");   // ΩЖ
    // A character without case stays as it is.
    EXPECT_EQ(to_lower_case("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
}

TEST(DeviceLineRegex, SeparatesSerialsWithUnicodeWhiteSpace) {
    struct Case {
        std::string text;
        std::string serial; // empty: no match
    };
    // A serial counts only after a line break, so the first line of the text cannot match, and the
    // state must be "device". RE2's own white-space class covers ASCII only, which is why the
    // wider blanks are tried here.
    const Case cases[] = {
        {"List\nR58M\tdevice\n", "R58M"},
        {"List\nR58M\xC2\xA0"
         "device",
         "R58M"},
        {"List\nR58M\xE3\x80\x80\x0B"
         "device",
         "R58M"},
        {"List\nR58\xE2\x80\x83M device", ""},                 // em space ends the serial
        {"List\nR58\xE2\x80\x8BM device", "R58\xE2\x80\x8BM"}, // zero-width space does not
        {"List\n192.168.1.5:5555 device", "192.168.1.5:5555"},
        {"R58M device", ""},
        {"List\nR58M offline\n", ""},
    };
    for (const Case& c : cases) {
        std::string serial;
        const bool found = re2::RE2::PartialMatch(c.text, core::sync::device_line_regex(), &serial);
        // Without a match an empty text is compared, which is how the table marks such cases.
        EXPECT_EQ(found ? serial : std::string(), c.serial) << testing::PrintToString(c.text);
    }
}

} // namespace

/*
 * Checks how arguments are quoted and joined into the single command-line string that a Windows
 * program is started with. The first test covers one argument at a time, the second the whole
 * line.
 */
#include "platform/command_line.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WindowsCommandLine, QuotesEachArgumentByTheRuntimeRules) {
    struct Case {
        std::string argument;
        std::string quoted;
    };
    // Blanks, tabs and empty text call for quotes. Backslashes are doubled only before a quote,
    // written or closing: two and a quote become five and a quote.
    const std::vector<Case> cases{
        {"devices", "devices"},
        {"", "\"\""},
        {"pm list users", "\"pm list users\""},
        {"tab\there", "\"tab\there\""},
        {"say\"hi\"", "say\\\"hi\\\""},
        {"back\\slash", "back\\slash"},
        {"two\\\\\"quote", "two\\\\\\\\\\\"quote"},
        {"trailing\\", "trailing\\"},
        {"blank and trailing\\", "\"blank and trailing\\\\\""},
        {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
        {"\"", "\\\""},
        {"\xC3\xA4 \xE4\xB8\xAD", "\"\xC3\xA4 \xE4\xB8\xAD\""},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(platform::quote_windows_argument(item.argument), item.quoted) << item.argument;
    }
}

TEST(WindowsCommandLine, ProgramInQuotesThenTheArguments) {
    EXPECT_EQ(
        platform::windows_command_line("C:\\Program Files\\adb.exe", {"shell", "pm list users"}),
        "\"C:\\Program Files\\adb.exe\" shell \"pm list users\"");
    // The program is quoted even when its path has no blank.
    EXPECT_EQ(platform::windows_command_line("C:\\adb.exe", {}), "\"C:\\adb.exe\"");
}

} // namespace

#include "core/config/config.hpp"
#include "log/log.hpp"
#include "temp_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace core::config {
namespace {

using test_files::read_file;
using test_files::write_file;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::string_view default_text = "theme = \"Lupin\"\n";

class SettingsFile : public test_files::TempFolder {
protected:
    std::filesystem::path file() const { return folder_ / "config.toml"; }
};

TEST_F(SettingsFile, FirstStartWritesTheSixteenDefaultBytes) {
    EXPECT_EQ(Config::load_configuration_file(file()).theme, "Lupin");
    EXPECT_EQ(read_file(file()), default_text);
    EXPECT_EQ(default_text.size(), 16U);
    EXPECT_THAT(entries(), ElementsAre("config.toml"));
}

TEST_F(SettingsFile, AcceptedFormsAreReadAndLeftAsTheyAre) {
    struct Case {
        std::string_view text;
        std::string_view theme;
    };
    for (const Case& accepted : {
             Case{"\xEF\xBB\xBFtheme = \"Dark\"\n", "Dark"},
             Case{"# comment\n\ntheme = 'Light'\n[window]\ntheme = 3\nsize = [1, 2]\n", "Light"},
             Case{"other = 1\ntheme = \"\"\"\nSolarized\"\"\"", "Solarized"},
             Case{"\"theme\" = \"Dark\"\r\n", "Dark"},
         }) {
        write_file(file(), accepted.text);
        EXPECT_EQ(Config::load_configuration_file(file()).theme, accepted.theme) << accepted.text;
        EXPECT_EQ(read_file(file()), accepted.text);
    }
}

TEST_F(SettingsFile, TextThatIsNotUtf8IsReplacedByTheDefault) {
    write_file(file(), std::string_view("\xFF\xFEt\0h\0e\0m\0e\0", 12)); // saved as UTF-16
    EXPECT_EQ(Config::load_configuration_file(file()).theme, "Lupin");
    EXPECT_EQ(read_file(file()), default_text);
}

TEST_F(SettingsFile, ThemeChoiceRewritesTheWholeFileWithOneLine) {
    write_file(file(), "theme = 'Light'\n[window]\nsize = 3\n");
    Config::save("Dark", file());
    EXPECT_EQ(read_file(file()), "theme = \"Dark\"\n");
    Config::save("Dark", file());
    EXPECT_EQ(read_file(file()), "theme = \"Dark\"\n");
    EXPECT_THAT(entries(), ElementsAre("config.toml"));
}

TEST_F(SettingsFile, SaveKeepsTheFilePermissionsAndFollowsALink) {
#ifdef _WIN32
    GTEST_SKIP()
        << "POSIX permission bits and symbolic links; Windows gives links to administrators";
#else
    const auto real = folder_ / "real.toml";
    write_file(real, default_text);
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, file());
    Config::save("Light", file());
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(read_file(real), "theme = \"Light\"\n");
    struct stat status {};
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
#endif
}

// A write in place that fails part-way (a full disk) would leave a cut-off file that stops the
// next start; the old file must stay whole instead.
TEST_F(SettingsFile, FailedSaveLeavesTheOldFileWholeAndIsLogged) {
#ifdef _WIN32
    GTEST_SKIP() << "needs RLIMIT_FSIZE, which Windows does not have";
#else
    write_file(file(), "theme = \"Dark\"\n");
    logging::Capture capture;
    test_files::with_file_size_limit(4, [&] { Config::save("Light", file()); });
    EXPECT_EQ(read_file(file()), "theme = \"Dark\"\n");
    EXPECT_THAT(entries(), ElementsAre("config.toml"));
    const auto errors = capture.messages(logging::Level::Error, "kvl_gui::core::config");
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_THAT(errors[0], HasSubstr("File too large"));
#endif
}

TEST_F(SettingsFile, ReadOnlyFileIsReadAndNotReplacedBySave) {
    write_file(file(), "theme = \"Dark\"\n");
#ifdef _WIN32
    // The read-only attribute binds every user on Windows.
    test_files::make_read_only(file(), true);
    EXPECT_EQ(Config::load_configuration_file(file()).theme, "Dark");
    Config::save("Light", file());
    EXPECT_EQ(read_file(file()), "theme = \"Dark\"\n");
    EXPECT_EQ(entries().size(), 1U);
    test_files::make_read_only(file(), false);
#else
    ::chmod(file().c_str(), 0444);
    ::chmod(folder_.c_str(), 0777); // a rename in the folder would be allowed
    EXPECT_TRUE(test_files::as_ordinary_user([&] {
        const bool loaded = Config::load_configuration_file(file()).theme == "Dark";
        Config::save("Light", file());
        return loaded && read_file(file()) == "theme = \"Dark\"\n" && entries().size() == 1;
    }));
#endif
}

TEST_F(SettingsFile, InvalidSettingsStopTheProgramAndKeepTheFile) {
    struct Case {
        std::string_view text;
        std::string message;
    };
    for (const Case& invalid : {
             Case{"", "Invalid config file: `missing field `theme``"},
             Case{"# only a comment\n\n", "Invalid config file: `missing field `theme``"},
             Case{"theme = 5\n", "Invalid config file: `invalid type: integer `5`, expected a "
                                 "string at line 1 column 9`"},
             Case{"theme = \"Dark\"\ntheme = \"Dark\"\n",
                  "Invalid config file: `duplicate field `theme` at line 2 column 9`"},
         }) {
        write_file(file(), invalid.text);
        EXPECT_DEATH(Config::load_configuration_file(file()), HasSubstr(invalid.message + "\n"))
            << invalid.text;
        EXPECT_EQ(read_file(file()), invalid.text);
    }
}

TEST_F(SettingsFile, UnwritableDefaultStopsTheProgram) {
    EXPECT_DEATH(Config::load_configuration_file(folder_ / "missing" / "config.toml"),
#ifdef _WIN32
                 "^Could not write config file to disk!: .+\n");
#else
                 "^Could not write config file to disk!: No such file or directory\n");
#endif
}

TEST(SettingsText, ReaderErrors) {
    struct Case {
        std::string_view text;
        std::string error;
    };
    for (const Case& invalid : {
             Case{"[window]\ntheme = \"Dark\"\n", "missing field `theme` at line 1 column 1"},
             Case{"theme = [\"Dark\"]", "invalid type: sequence, expected a string at line 1 "
                                        "column 9"},
             Case{"[theme]\nname = 1", "invalid type: map, expected a string at line 1 column 1"},
             Case{"theme = 'Dark'\n  'theme' = \"Light\"",
                  "duplicate field `theme` at line 2 column 13"},
             // Repeated keys that are not the top-level `theme` keep the reader's own text.
             Case{"[a]\ntheme = 1\ntheme = 2\n", "Error while parsing key-value pair: cannot "
                                                 "redefine existing integer 'theme' at line 3 "
                                                 "column 9"},
             Case{"x = { theme = 1, theme = 2 }\n", "Error while parsing key-value pair: cannot "
                                                    "redefine existing integer 'theme' at line 1 "
                                                    "column 26"},
             Case{"theme = \"Dark", "Error while parsing string: encountered end-of-file at line "
                                    "1 column 14"},
         }) {
        const auto config = read_config_toml(invalid.text);
        ASSERT_FALSE(config.has_value()) << invalid.text;
        EXPECT_EQ(config.error(), invalid.error) << invalid.text;
    }
}

TEST(SettingsText, AnyNameIsWrittenAsABasicStringThatReadsBack) {
    for (const std::string_view name :
         {"Lupin", "", "say \"hi\"", "back\\slash", "two\nlines\ttab\r", "bell\x07 del\x7F",
          "caf\xC3\xA9 \xE2\x9C\x93"}) {
        const Config config{std::string(name)};
        EXPECT_EQ(read_config_toml(settings_to_toml(config)), config) << settings_to_toml(config);
    }
    EXPECT_EQ(settings_to_toml(Config{"say \"hi\""}), "theme = \"say \\\"hi\\\"\"\n");
}

} // namespace
} // namespace core::config

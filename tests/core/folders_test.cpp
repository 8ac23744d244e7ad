/*
 * Checks where the application's folders are placed and how they are created, from the platform's
 * known folders up to the kvl folder inside them. Each test works in its own temporary root with
 * HOME pointing into it, so the user's real folders stay out of the XDG cases. The known folder
 * rules are tested separately for Windows and other systems, and failures to create a folder are
 * checked as death tests.
 */
#include "core/utils/folders.hpp"
#include "platform/folders.hpp"
#include "support/scoped_environment.hpp"
#include "support/temp_folder.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::KnownFolder;

// A fresh folder for each test and the folder variables as the test sets them; both are put back.
class FoldersTest : public testing::Test {
protected:
    void SetUp() override {
        // With HOME inside the root and both XDG variables unset, the default paths also land in
        // the temporary folder, whatever the surrounding environment says.
        root_ = test_support::make_temp_folder("kvl-folders");
        set("HOME", (root_ / "home").string());
        unset("XDG_CONFIG_HOME");
        unset("XDG_CACHE_HOME");
    }

    void TearDown() override { fs::remove_all(root_); }

    void set(const std::string& name, const std::string& value) { environment_.set(name, value); }
    void unset(const std::string& name) { environment_.unset(name); }

    static void write_file(const fs::path& path, const std::string& text) {
        // Binary mode keeps line breaks as given on Windows. The temporary stream closes at the
        // end of the statement, so the file is complete when the function returns.
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read_file(const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    fs::path root_;

private:
    test_support::ScopedEnvironment environment_;
};

#ifdef _WIN32
TEST_F(FoldersTest, KnownFoldersAreTheUsersApplicationDataFolders) {
    const auto roaming = platform::known_folder(KnownFolder::RoamingAppData);
    const auto local = platform::known_folder(KnownFolder::LocalAppData);
    // Both optionals are dereferenced below, so the test must stop here if either is empty.
    ASSERT_TRUE(roaming && local);
    EXPECT_NE(*roaming, *local);
    for (const auto& folder : {*roaming, *local}) {
        EXPECT_TRUE(folder.is_absolute()) << folder;
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_NE(folder.native().back(), L'\\') << folder;
    }
    EXPECT_EQ(roaming->filename(), "Roaming");
    EXPECT_EQ(local->filename(), "Local");
}
#else
TEST_F(FoldersTest, KnownFoldersFollowTheXdgRules) {
    struct Case {
        const char* variable;
        std::optional<std::string> value; // relative to root_ when it starts with "/"
        KnownFolder folder;
        std::string expected; // relative to root_
    };
    // An unset, empty or relative variable falls back to the folder under HOME; only an absolute
    // path is used.
    const std::vector<Case> cases = {
        {"XDG_CONFIG_HOME", std::nullopt, KnownFolder::RoamingAppData, "home/.config"},
        {"XDG_CACHE_HOME", std::nullopt, KnownFolder::LocalAppData, "home/.cache"},
        {"XDG_CONFIG_HOME", "/config", KnownFolder::RoamingAppData, "config"},
        {"XDG_CACHE_HOME", "/cache", KnownFolder::LocalAppData, "cache"},
        {"XDG_CONFIG_HOME", "relative/config", KnownFolder::RoamingAppData, "home/.config"},
        {"XDG_CACHE_HOME", "", KnownFolder::LocalAppData, "home/.cache"},
        // Each kind reads its own variable only.
        {"XDG_CACHE_HOME", "/cache", KnownFolder::RoamingAppData, "home/.config"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.variable) + "=" + item.value.value_or("(unset)"));
        // An absolute value is moved under the root, so "/config" becomes the root followed by
        // /config. A relative or empty value must reach the variable unchanged, as that is what
        // its case tests.
        if (!item.value) {
            unset(item.variable);
        } else if (item.value->starts_with("/")) {
            set(item.variable, root_.string() + *item.value);
        } else {
            set(item.variable, *item.value);
        }
        EXPECT_EQ(platform::known_folder(item.folder), root_ / item.expected);
        // Cleared so that no value leaks into the next case.
        unset(item.variable);
    }
}

#endif

TEST_F(FoldersTest, KvlFolderIsCreatedWithItsMissingParents) {
    const fs::path folder = core::utils::setup_kvl_dir(root_ / "a" / "b");
    EXPECT_EQ(folder, root_ / "a" / "b" / "kvl");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(FoldersTest, ExistingKvlFolderIsUsedAsItIs) {
    fs::create_directories(root_ / "kvl");
    write_file(root_ / "kvl" / "config.toml", "theme = \"Dark\"\n");
    EXPECT_EQ(core::utils::setup_kvl_dir(root_), root_ / "kvl");
    // Setting up an existing folder must leave the settings already in it untouched.
    EXPECT_EQ(read_file(root_ / "kvl" / "config.toml"), "theme = \"Dark\"\n");
}

#ifndef _WIN32
TEST_F(FoldersTest, BuildersPlaceTheFoldersAndTheSettingsFileInTheKnownFolders) {
    set("XDG_CONFIG_HOME", (root_ / "config").string());
    set("XDG_CACHE_HOME", (root_ / "cache").string());
    // Neither config nor cache exists yet, so the builders must create them as well as the kvl
    // folder below.
    EXPECT_EQ(core::utils::build_config_dir(), root_ / "config" / "kvl");
    EXPECT_EQ(core::utils::build_cache_dir(), root_ / "cache" / "kvl");
    EXPECT_TRUE(fs::is_directory(root_ / "config" / "kvl"));
    EXPECT_TRUE(fs::is_directory(root_ / "cache" / "kvl"));
}
#endif

TEST_F(FoldersTest, FolderThatCannotBeCreatedStopsTheProgram) {
    // A plain file already holds the name kvl, so no folder can be made there.
    write_file(root_ / "kvl", "a file in the way");
    EXPECT_DEATH(core::utils::setup_kvl_dir(root_), "^Can't create cache directory: .+");
    // Here the obstacle is a parent: plain is a file, so nothing can be created below it.
    write_file(root_ / "plain", "");
    EXPECT_DEATH(core::utils::setup_kvl_dir(root_ / "plain" / "below"),
                 "^Can't create cache directory: .+");
    // The death tests run in a child process, so this process goes on and can check that the
    // blocking file wasn't replaced.
    EXPECT_EQ(read_file(root_ / "kvl"), "a file in the way");
}

TEST_F(FoldersTest, UnresolvedKnownFolderStopsTheProgram) {
    // The empty pattern matches any error output, so only the program's end is checked, not its
    // message.
    EXPECT_DEATH(core::utils::setup_kvl_dir(std::nullopt), "");
}

} // namespace

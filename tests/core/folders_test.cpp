#include "core/utils/folders.hpp"
#include "platform/folders.hpp"

#include <cstdlib>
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
        std::string pattern = (fs::path(testing::TempDir()) / "kvl-folders-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        set("HOME", (root_ / "home").string());
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CACHE_HOME");
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
        fs::remove_all(root_);
    }

    static void set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

    static void write_file(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read_file(const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    fs::path root_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FoldersTest, KnownFoldersFollowTheXdgRules) {
    struct Case {
        const char* variable;
        std::optional<std::string> value; // relative to root_ when it starts with "/"
        KnownFolder folder;
        std::string expected; // relative to root_
    };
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
        if (!item.value) {
            unsetenv(item.variable);
        } else if (item.value->starts_with("/")) {
            set(item.variable, root_.string() + *item.value);
        } else {
            set(item.variable, *item.value);
        }
        EXPECT_EQ(platform::known_folder(item.folder), root_ / item.expected);
        unsetenv(item.variable);
    }
}

TEST_F(FoldersTest, KvlFolderIsCreatedWithItsMissingParents) {
    const fs::path folder = core::utils::setup_kvl_dir(root_ / "a" / "b");
    EXPECT_EQ(folder, root_ / "a" / "b" / "kvl");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(FoldersTest, ExistingKvlFolderIsUsedAsItIs) {
    fs::create_directories(root_ / "kvl");
    write_file(root_ / "kvl" / "config.toml", "theme = \"Dark\"\n");
    EXPECT_EQ(core::utils::setup_kvl_dir(root_), root_ / "kvl");
    EXPECT_EQ(read_file(root_ / "kvl" / "config.toml"), "theme = \"Dark\"\n");
}

TEST_F(FoldersTest, BuildersPlaceTheFoldersAndTheSettingsFileInTheKnownFolders) {
    set("XDG_CONFIG_HOME", (root_ / "config").string());
    set("XDG_CACHE_HOME", (root_ / "cache").string());
    EXPECT_EQ(core::utils::build_config_dir(), root_ / "config" / "kvl");
    EXPECT_EQ(core::utils::build_cache_dir(), root_ / "cache" / "kvl");
    EXPECT_TRUE(fs::is_directory(root_ / "config" / "kvl"));
    EXPECT_TRUE(fs::is_directory(root_ / "cache" / "kvl"));
}

TEST_F(FoldersTest, FolderThatCannotBeCreatedStopsTheProgram) {
    write_file(root_ / "kvl", "a file in the way");
    EXPECT_DEATH(core::utils::setup_kvl_dir(root_), "^Can't create cache directory: .+");
    write_file(root_ / "plain", "");
    EXPECT_DEATH(core::utils::setup_kvl_dir(root_ / "plain" / "below"),
                 "^Can't create cache directory: .+");
    EXPECT_EQ(read_file(root_ / "kvl"), "a file in the way");
}

TEST_F(FoldersTest, UnresolvedKnownFolderStopsTheProgram) {
    EXPECT_DEATH(core::utils::setup_kvl_dir(std::nullopt), "");
}

} // namespace

/*
 * Exercises the settings page without a real window: a test builds a SettingsView, hands the
 * result of view() to a headless Driver, and acts on widgets found by kind and text. The driver
 * only collects the messages those acts produce; nothing changes in the page until a test passes a
 * message to update() together with a phone. A driver keeps the view it was built from, so a
 * changed page needs a new driver to be seen. Applying a theme also writes the settings file,
 * which the whole process shares.
 */
#include "core/utils/folders.hpp"
#include "gui/links.hpp"
#include "gui/style/style.hpp"
#include "gui/toolkit/headless.hpp"
#include "gui/views/settings/settings.hpp"
#include "log/log.hpp"
#include "support/temp_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace settings = gui::views::settings;
using core::sync::Phone;
using core::theme::Theme;
using logging::Level;
using toolkit::Kind;
using toolkit::headless::Driver;

// The width matters to the layout check below: a button ending 10 short of it ends at 1040.
constexpr toolkit::Size window{1050, 800};
// Widgets are looked up by these texts, so a new wording on the page has to be repeated here.
constexpr const char* disable_label = "Clear and disable packages instead of uninstalling them";
constexpr const char* last_text =
    "In some cases, it can be better to disable a package instead of uninstalling it";

// Only the SDK level varies, since that is what decides whether disable mode is available.
Phone phone_at(std::uint8_t sdk) {
    return Phone{"Pixel", sdk, {{0, 0}}, "serial-1"};
}

// Filters by level and target, so lines logged elsewhere or at another level cannot upset the
// exact comparisons.
std::vector<std::string> settings_lines(const logging::Capture& capture) {
    return capture.messages(Level::Info, logging::targets::settings);
}

// The settings page at one SDK level: its look, and what a click on the disable-mode box does.
struct DisableModeCase {
    std::uint8_t sdk;
    // The expected outcome, not an input to the page: false up to level 22, true from 23.
    bool available;
};

class DisableModeBySdk : public testing::TestWithParam<DisableModeCase> {};

// The box sends its message at every tested level, and update() decides with the phone's SDK
// whether to obey. At 22, DisableMode{true} arrives but the flag stays false and nothing is
// logged; at 23 the flag is set and one line appears.
TEST_P(DisableModeBySdk, ShowsItsLookAndAppliesOnlyWhereAvailable) {
    const auto [sdk, available] = GetParam();
    settings::SettingsView page;
    const Phone device = phone_at(sdk);
    Driver<settings::Message> driver(page.view(device), window);

    EXPECT_EQ(driver.find_all(Kind::Button, "Unavailable").size(), available ? 0U : 1U);
    const auto box = driver.find(Kind::Checkbox, disable_label);
    // Sheets are compared by the look they yield: variant 0 is the available one, variant 1 the
    // unavailable one.
    EXPECT_EQ(driver.node(box).as<toolkit::CheckboxData>().sheet->active(false),
              gui::style::SettingsCheckbox(available ? 0 : 1, page.theme.palette).active(false));
    const auto palette = page.theme.palette;
    EXPECT_EQ(driver.node(driver.find(Kind::Text, last_text)).as<toolkit::TextData>().color,
              available ? palette.normal.surface : palette.normal.primary);

    driver.toggle(box);
    ASSERT_EQ(driver.messages(), std::vector<settings::Message>{settings::DisableMode{true}});
    // Capturing starts just before update(), so the lines compared are those of the update alone.
    const logging::Capture capture;
    page.update(driver.messages().front(), device);
    EXPECT_EQ(page.phone.disable_mode, available);
    EXPECT_EQ(settings_lines(capture), available ? std::vector<std::string>{"Disable mode enabled"}
                                                 : std::vector<std::string>{});
}

// 22 and 23 sit on either side of the limit; 0 and 30 check levels well away from it.
INSTANTIATE_TEST_SUITE_P(Levels, DisableModeBySdk,
                         testing::Values(DisableModeCase{0, false}, DisableModeCase{22, false},
                                         DisableModeCase{23, true}, DisableModeCase{30, true}));

// The press only yields a message holding the link; as it is never given to update(), the test
// opens nothing.
TEST(SettingsView, UnavailableButtonSitsAtTheRightEndAndOpensTheDisableModeEntry) {
    settings::SettingsView page;
    Driver<settings::Message> driver(page.view(phone_at(22)), window);
    const auto button = driver.find(Kind::Button, "Unavailable");
    EXPECT_EQ(driver.bounds(button).height, 22);
    EXPECT_EQ(driver.bounds(button).x + driver.bounds(button).width, window.width - 10);
    driver.press(button);
    EXPECT_EQ(driver.messages(), std::vector<settings::Message>{settings::UrlPressed{
                                     std::filesystem::path(gui::links::disable_mode_faq)}});
}

// Expert and multi-user mode work at level 22, but the disable-mode messages need a phone at 23:
// with 22, enabling would be refused and its log line would be missing.
TEST(SettingsView, ModeTogglesLogAndSetTheirFlag) {
    settings::SettingsView page;
    const Phone device = phone_at(22);
    const logging::Capture capture;
    page.update(settings::ExpertMode{true}, device);
    EXPECT_TRUE(page.phone.expert_mode);
    page.update(settings::ExpertMode{false}, device);
    page.update(settings::MultiUserMode{true}, device);
    page.update(settings::MultiUserMode{false}, device);
    page.update(settings::DisableMode{true}, phone_at(23));
    page.update(settings::DisableMode{false}, phone_at(23));
    EXPECT_EQ(settings_lines(capture),
              (std::vector<std::string>{"Expert mode enabled", "Expert mode disabled",
                                        "Multi-user mode enabled", "Multi-user mode disabled",
                                        "Disable mode enabled", "Disable mode disabled"}));
    // Each flag was switched on and off again, so equality with a default value shows that none
    // stayed set.
    EXPECT_EQ(page.phone, gui::PhoneSettings{});
}

// Flags are given in the order expert, disable, multi-user. Each toggle reports the opposite of
// what is shown: true, false, true become ExpertMode{false}, DisableMode{true} and
// MultiUserMode{false}. The page is not updated in between, so all three reports come from the
// same view.
TEST(SettingsView, CheckBoxesShowTheFlagsAndReportTheirNewValue) {
    settings::SettingsView page;
    page.phone = {true, false, true};
    Driver<settings::Message> driver(page.view(phone_at(30)), window);
    const auto expert =
        driver.find(Kind::Checkbox,
                    "Allow to uninstall packages marked as \"unsafe\" (I KNOW WHAT I AM DOING)");
    const auto multi_user = driver.find(
        Kind::Checkbox, "Affect all the users of the phone (not only the selected user)");
    EXPECT_TRUE(driver.node(expert).as<toolkit::CheckboxData>().is_checked);
    driver.toggle(expert);
    driver.toggle(multi_user);
    driver.toggle(driver.find(Kind::Checkbox, disable_label));
    EXPECT_EQ(driver.messages(), (std::vector<settings::Message>{settings::ExpertMode{false},
                                                                 settings::MultiUserMode{false},
                                                                 settings::DisableMode{true}}));
}

TEST(SettingsView, ChoosingAThemeUsesItAndRewritesTheSettingsFile) {
    settings::SettingsView page;
    // Themes do not depend on a connected phone, so the placeholder is enough.
    const Phone device = Phone::placeholder();
    Driver<settings::Message> driver(page.view(device), window);
    const auto picker = driver.find_all(Kind::PickList).at(0);
    EXPECT_EQ(driver.text_of(picker), "Lupin");
    driver.choose(picker, "Dark");
    ASSERT_EQ(driver.messages().size(), 1U);
    page.update(driver.messages().front(), device);
    EXPECT_EQ(page.theme.name, "Dark");
    EXPECT_EQ(page.theme.palette, Theme::dark().palette);
    // The whole content is compared, so any additional line in the file would fail here.
    EXPECT_EQ(test_support::read_file(core::utils::config_file()), "theme = \"Dark\"\n");

    // The next build is coloured by the new palette.
    Driver<settings::Message> rebuilt(page.view(device), window);
    // The first container found is the page's background. It is taken from the new driver because
    // the old one still holds the view made with the previous palette.
    EXPECT_EQ(rebuilt.node(rebuilt.find_all(Kind::Container).at(0))
                  .as<toolkit::ContainerData>()
                  .sheet->style(),
              gui::style::BackgroundContainer(Theme::dark().palette).style());

    // The same theme again still writes the file.
    std::filesystem::remove(core::utils::config_file());
    // The file was removed first, as the text left by the earlier choice would otherwise satisfy
    // the next check even if nothing were written.
    page.update(settings::ApplyTheme{Theme::dark()}, device);
    EXPECT_EQ(test_support::read_file(core::utils::config_file()), "theme = \"Dark\"\n");
}

TEST(SettingsMessage, DebugTexts) {
    EXPECT_EQ(settings::debug_text(settings::ExpertMode{true}), "ExpertMode(true)");
    EXPECT_EQ(settings::debug_text(settings::DisableMode{false}), "DisableMode(false)");
    EXPECT_EQ(settings::debug_text(settings::MultiUserMode{true}), "MultiUserMode(true)");
    // Quotes inside the path come out with a backslash before them, within the quotes that
    // surround the whole path.
    EXPECT_EQ(settings::debug_text(settings::UrlPressed{"/tmp/a \"b\""}),
              "UrlPressed(\"/tmp/a \\\"b\\\"\")");
    // Only the opening is pinned, so the theme's printed fields can change without breaking this
    // test.
    EXPECT_THAT(settings::debug_text(settings::ApplyTheme{Theme::light()}),
                testing::StartsWith("ApplyTheme(Theme {"));
}

} // namespace

/*
 * Checks what surrounds the window's start: reading the back-end choice, the window settings, the
 * exit status and the toolkit's log. choose_backends turns an optional text into a set, or into an
 * error holding the refused text, and render_drivers turns that set into driver names for a
 * platform. The last two tests open a log capture before they act, because they look at what is
 * logged meanwhile.
 */
#include "gui/start_gui.hpp"
#include "log/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using gui::Backend;
using gui::BackendSet;
using gui::choose_backends;
using gui::Platform;
using gui::render_drivers;
using testing::ElementsAre;

TEST(BackendChoice, AbsentOrNotUnicodeChoosesEveryBackEnd) {
    EXPECT_EQ(choose_backends(std::nullopt), BackendSet::all());
    // The byte 0xFF never occurs in UTF-8, so this value counts as absent although it begins with
    // a valid name.
    EXPECT_EQ(choose_backends(std::string_view("gl\xff")), BackendSet::all());
}

TEST(BackendChoice, TheLowerCasedValueNamesTheBackEnds) {
    // Mixed case in each row shows that case is ignored. "primary" is a group, which leaves out
    // Dx11 and Gl.
    const std::vector<std::pair<std::string, BackendSet>> cases{
        {"vulkan", BackendSet::of({Backend::Vulkan})},
        {"VULKAN", BackendSet::of({Backend::Vulkan})},
        {"Metal", BackendSet::of({Backend::Metal})},
        {"DX12", BackendSet::of({Backend::Dx12})},
        {"dX11", BackendSet::of({Backend::Dx11})},
        {"Gl", BackendSet::of({Backend::Gl})},
        {"WebGPU", BackendSet::of({Backend::WebGpu})},
        {"PRIMARY",
         BackendSet::of({Backend::Vulkan, Backend::Metal, Backend::Dx12, Backend::WebGpu})},
        // The Kelvin sign lower-cases to a plain k under Unicode's rules.
        {"VUL\u212AAN", BackendSet::of({Backend::Vulkan})},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(choose_backends(value), expected) << value;
    }
}

// The error carries the lower-cased text with its blanks untrimmed, so "Vulkan " comes back as
// "vulkan ". An empty text is refused, unlike an absent one.
TEST(BackendChoice, AnyOtherTextIsRefusedLowerCasedWithItsBlanks) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""}, {" gl", " gl"}, {"Vulkan ", "vulkan "}, {"OpenGL", "opengl"}, {"ÄRGER", "ärger"},
    };
    for (const auto& [value, refused] : cases) {
        const auto choice = choose_backends(value);
        // Stops here on a wrong success, since error() may only be read when there is one.
        ASSERT_FALSE(choice) << value;
        EXPECT_EQ(choice.error(), refused);
    }
}

// Two results must be kept apart: no list at all when every back end is allowed, and an empty list
// when none of the chosen ones has a driver on the platform.
TEST(BackendChoice, MapsOntoTheRenderDriversOfThePlatform) {
    const auto one = [](Backend backend) { return BackendSet::of({backend}); };
    EXPECT_EQ(render_drivers(BackendSet::all(), Platform::Linux), std::nullopt);
    EXPECT_THAT(*render_drivers(one(Backend::Gl), Platform::Linux), ElementsAre("opengl"));
    for (Backend backend :
         {Backend::Vulkan, Backend::Metal, Backend::Dx12, Backend::Dx11, Backend::WebGpu}) {
        EXPECT_THAT(*render_drivers(one(backend), Platform::Linux), testing::IsEmpty());
    }
    // The group lacks Gl, the one back end with a driver on Linux, so nothing is left.
    EXPECT_THAT(*render_drivers(*choose_backends("primary"), Platform::Linux), testing::IsEmpty());

    EXPECT_EQ(render_drivers(BackendSet::all(), Platform::Windows), std::nullopt);
    EXPECT_THAT(*render_drivers(one(Backend::Dx12), Platform::Windows), ElementsAre("direct3d12"));
    EXPECT_THAT(*render_drivers(one(Backend::Dx11), Platform::Windows), ElementsAre("direct3d11"));
    EXPECT_THAT(*render_drivers(one(Backend::Gl), Platform::Windows), ElementsAre("opengl"));
    // Of the four back ends in the group only Dx12 has a driver on Windows.
    EXPECT_THAT(*render_drivers(*choose_backends("primary"), Platform::Windows),
                ElementsAre("direct3d12"));
    EXPECT_THAT(*render_drivers(one(Backend::Vulkan), Platform::Windows), testing::IsEmpty());
}

TEST(GuiSettings, AreTheWindowsOwn) {
    const toolkit::Settings settings = gui::gui_settings(BackendSet::all(), Platform::Linux);
    EXPECT_EQ(settings.window_size, (toolkit::Size{1050, 800}));
    EXPECT_EQ(settings.default_text_size, 17.0F);
    EXPECT_FALSE(settings.antialiasing);
    EXPECT_TRUE(settings.exit_on_close_request);
    EXPECT_TRUE(settings.resizable);
    // Allowing all back ends leaves the driver list unset, in line with render_drivers.
    EXPECT_FALSE(settings.render_drivers);
}

TEST(ExitStatus, AStartUpErrorIsLoggedWrittenAndGivesOne) {
    logging::Capture capture;
    // Must come before the call that writes; GetCapturedStderr below ends the capture and can be
    // asked only once.
    testing::internal::CaptureStderr();
    const int status = gui::exit_status(
        tl::unexpected(toolkit::StartupError{toolkit::StartupError::Kind::NoAdapter, {}}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no graphics adapter\n");
    EXPECT_EQ(status, 1);
    EXPECT_THAT(capture.messages(logging::Level::Error, logging::targets::gui),
                ElementsAre("no graphics adapter"));

    EXPECT_EQ(gui::exit_status({}), 0);
}

TEST(ToolkitLog, ReachesTheLoggerUnderItsOwnTargets) {
    // write formats its arguments and logs under "toolkit", while emit takes a finished text and a
    // target, which arrives as "sdl2".
    logging::Capture capture;
    gui::connect_toolkit_log();
    toolkit::log::write(toolkit::log::Level::Warn, "slow frame: {} ms", 40);
    toolkit::log::emit(toolkit::log::Level::Error, toolkit::log::sdl_target, "no video device");
    EXPECT_THAT(capture.messages(logging::Level::Warn, "toolkit"),
                ElementsAre("slow frame: 40 ms"));
    EXPECT_THAT(capture.messages(logging::Level::Error, "sdl2"), ElementsAre("no video device"));
}

} // namespace

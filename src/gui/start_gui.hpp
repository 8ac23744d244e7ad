#pragma once

#include "gui/toolkit/run.hpp"
#include "gui/toolkit/settings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace gui {

// The graphics back ends that the back-end variable can choose.
enum class Backend : std::uint8_t { Vulkan, Metal, Dx12, Dx11, Gl, WebGpu };

class BackendSet {
public:
    static BackendSet all();
    static BackendSet of(std::initializer_list<Backend> backends);
    bool contains(Backend backend) const { return (bits_ & bit(backend)) != 0; }
    bool is_all() const { return *this == all(); }
    friend bool operator==(const BackendSet&, const BackendSet&) = default;

private:
    static unsigned bit(Backend backend) { return 1U << static_cast<unsigned>(backend); }
    unsigned bits_ = 0;
};

inline constexpr const char* backend_variable = "KVL_BACKEND";

// The back ends that the variable's value chooses: every one when it is absent or not UTF-8 text;
// otherwise the value lower-cased (Unicode rules, no trimming) must be a back end's name, and any
// other text is refused with its lower-cased form.
tl::expected<BackendSet, std::string> choose_backends(std::optional<std::string_view> value);

enum class Platform : std::uint8_t { Linux, Windows };
#ifdef _WIN32
inline constexpr Platform this_platform = Platform::Windows;
#else
inline constexpr Platform this_platform = Platform::Linux;
#endif

// The SDL render drivers that serve the chosen back ends on the platform; absent when every back
// end is chosen (SDL's own choice), empty when none of them exists there.
std::optional<std::vector<std::string>> render_drivers(const BackendSet& backends,
                                                       Platform platform);

// The window's settings: 1050 by 800, text size 17, no anti-aliasing, closing ends the run, and
// the icon font merged into the text font.
toolkit::Settings gui_settings(const BackendSet& backends, Platform platform = this_platform);

// Sends the toolkit's and SDL's records to the program's logger.
void connect_toolkit_log();

// The exit status of a run: 0 after a close; a start-up error is logged, written to standard
// error and gives 1.
int exit_status(const tl::expected<void, toolkit::StartupError>& outcome);

std::optional<std::string> read_backend_variable();

// Starts the window of `App` and returns the process's exit status: 101 when the back-end
// variable names no back end, else that of the run.
template <toolkit::Application App> int start_gui() {
    const auto backends = choose_backends(read_backend_variable());
    if (!backends) {
        fmt::print(stderr, "Unknown backend: {}\n", backends.error());
        return 101;
    }
    connect_toolkit_log();
    return exit_status(toolkit::run_application<App>(gui_settings(*backends)));
}

} // namespace gui

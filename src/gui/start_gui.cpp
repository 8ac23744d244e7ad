/*
 * Turns the text of the back-end variable into a set of back ends, that set into SDL driver names,
 * and those into the window's settings. The text is decoded, lower-cased one code point at a time
 * and encoded again before it is compared with the known names. The remaining functions pass
 * toolkit log records to the program's logger and turn the outcome of a run into an exit status.
 * `start_gui` in the header chains these steps and connects the log before the run, so that
 * records made while starting reach the logger.
 */
#include "gui/start_gui.hpp"

#include "gui/icon_font.hpp"
#include "log/log.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <wctype.h>
#endif

namespace gui {
namespace {

// Decodes UTF-8; nothing when the bytes are not UTF-8 text.
std::optional<std::u32string> decode(std::string_view text) {
    std::u32string result;
    // The loop header has no step: the index moves by `length` only after a whole sequence has
    // passed the checks.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte such as
        // 0x80, or a byte from 0xF8 up, gives 0 and is refused.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // A sequence cut off by the end of the text is refused here, before the inner loop would
        // read past it.
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. For C3 A9 the lead gives 3, and the next byte makes it (3 << 6) | 0x29 =
        // 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, the smallest code point that needs that many bytes. C0 80
        // decodes to 0, which is below 0x80, so this overlong form is refused, as are surrogates
        // and values above 0x10FFFF.
        static constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return std::nullopt;
        }
        result.push_back(code);
        i += length;
    }
    return result;
}

// The inverse of `decode`, without checks of its own: U+00E9 becomes C3 A9 again.
std::string encode(const std::u32string& text) {
    std::string result;
    for (char32_t code : text) {
        if (code < 0x80) {
            result.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (code >> 6)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (code >> 12)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (code >> 18)));
            result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return result;
}

// Maps one code point to one code point, so a lower-cased text keeps its number of code points.
// ASCII is handled first and needs no system call or locale.
char32_t lower(char32_t code) {
    if (code < 0x80) {
        return code >= U'A' && code <= U'Z' ? code + (U'a' - U'A') : code;
    }
#ifdef _WIN32
    // The C library's towlower knows only ASCII here; Windows' linguistic casing follows Unicode.
    std::array<wchar_t, 2> units{};
    int count = 1;
    if (code < 0x10000) {
        units[0] = static_cast<wchar_t>(code);
    } else {
        // Code points above 0xFFFF need a surrogate pair: U+10400 less 0x10000 is 0x400, which
        // gives D801 and DC00.
        units[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        count = 2;
    }
    std::array<wchar_t, 2> lowered{};
    const int written =
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING,
                        units.data(), count, lowered.data(), count, nullptr, nullptr, 0);
    // The number of units written tells a single unit from a surrogate pair. A failed call writes
    // 0 and falls through to the unchanged code point.
    if (written == 1) {
        return lowered[0];
    }
    if (written == 2) {
        return 0x10000 + ((static_cast<char32_t>(lowered[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(lowered[1]) - 0xDC00);
    }
    return code;
#else
    // The process's own locale may know no case; Unicode's mapping comes with C.UTF-8.
    static const locale_t unicode =
        newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // Without that locale, other letters stay as they are; ASCII was already lowered above, so the
    // plain names still match in any case.
    if (unicode == static_cast<locale_t>(nullptr)) {
        return code;
    }
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), unicode));
#endif
}

} // namespace

BackendSet BackendSet::all() {
    return of({Backend::Vulkan, Backend::Metal, Backend::Dx12, Backend::Dx11, Backend::Gl,
               Backend::WebGpu});
}

// Sets one bit for each back end, so duplicates change nothing and an empty list gives the empty
// set.
BackendSet BackendSet::of(std::initializer_list<Backend> backends) {
    BackendSet set;
    for (Backend backend : backends) {
        set.bits_ |= bit(backend);
    }
    return set;
}

tl::expected<BackendSet, std::string> choose_backends(std::optional<std::string_view> value) {
    if (!value) {
        return BackendSet::all();
    }
    auto decoded = decode(*value);
    if (!decoded) {
        return BackendSet::all();
    }
    // Lowered in place, through a reference into the decoded text.
    for (char32_t& code : *decoded) {
        code = lower(code);
    }
    const std::string name = encode(*decoded);
    // "primary" leaves out Dx11 and Gl, so on Linux, where only Gl has a driver, it leads to an
    // empty driver list.
    static const std::array<std::pair<std::string_view, BackendSet>, 7> names{{
        {"vulkan", BackendSet::of({Backend::Vulkan})},
        {"metal", BackendSet::of({Backend::Metal})},
        {"dx12", BackendSet::of({Backend::Dx12})},
        {"dx11", BackendSet::of({Backend::Dx11})},
        {"gl", BackendSet::of({Backend::Gl})},
        {"webgpu", BackendSet::of({Backend::WebGpu})},
        {"primary",
         BackendSet::of({Backend::Vulkan, Backend::Metal, Backend::Dx12, Backend::WebGpu})},
    }};
    // The whole name must match: "GL" is found as "gl", but "gl " with a trailing space is not.
    for (const auto& [known, set] : names) {
        if (name == known) {
            return set;
        }
    }
    return tl::unexpected(name);
}

std::optional<std::vector<std::string>> render_drivers(const BackendSet& backends,
                                                       Platform platform) {
    // Absent and empty mean different things to the caller, so the full set must be caught before
    // the list is built.
    if (backends.is_all()) {
        return std::nullopt;
    }
    // SDL2 draws through no Vulkan, Metal-on-Linux or WebGPU renderer.
    std::vector<std::pair<Backend, const char*>> offered{{Backend::Gl, "opengl"}};
    if (platform == Platform::Windows) {
        offered = {
            {Backend::Dx12, "direct3d12"}, {Backend::Dx11, "direct3d11"}, {Backend::Gl, "opengl"}};
    }
    std::vector<std::string> drivers;
    // The result follows the order of `offered`, not the order in which the back ends were named.
    // On Windows, "primary" gives just "direct3d12".
    for (const auto& [backend, driver] : offered) {
        if (backends.contains(backend)) {
            drivers.emplace_back(driver);
        }
    }
    return drivers;
}

toolkit::Settings gui_settings(const BackendSet& backends, Platform platform) {
    toolkit::Settings settings;
    settings.window_size = {1050, 800};
    settings.resizable = true;
    settings.decorations = true;
    settings.default_text_size = 17.0F;
    settings.antialiasing = false;
    settings.exit_on_close_request = true;
    settings.render_drivers = render_drivers(backends, platform);
    settings.extra_fonts.push_back(icon_font());
    return settings;
}

void connect_toolkit_log() {
    toolkit::log::set_sink(
        [](toolkit::log::Level level, std::string_view target, std::string_view message) {
            // The cast carries the number over unchanged, so both level enums must number their
            // levels alike.
            const auto converted = static_cast<logging::Level>(level);
            // Asked first, so that no record is built for a level that is switched off.
            if (logging::enabled(converted)) {
                logging::dispatch(
                    logging::Record{converted, target, std::nullopt, std::nullopt, message});
            }
        });
}

int exit_status(const tl::expected<void, toolkit::StartupError>& outcome) {
    if (outcome) {
        return 0;
    }
    // Taken once, so that the log and standard error carry the same text.
    const std::string message = outcome.error().message();
    KVL_ERROR(logging::targets::gui, "{}", message);
    fmt::print(stderr, "{}\n", message);
    return 1;
}

std::optional<std::string> read_backend_variable() {
    // The value is copied because the storage behind `getenv` may change when the environment
    // does.
    if (const char* value = std::getenv(backend_variable)) {
        return std::string(value);
    }
    return std::nullopt;
}

} // namespace gui

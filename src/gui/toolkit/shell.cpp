/*
 * Drives one SDL window whose content is drawn as a single ImGui window. The calls build on each
 * other: start, open_window, create_renderer, then wait and draw in turn; measurer also needs the
 * fonts that open_window makes. wait gathers the pending SDL events into a batch for the message
 * cycle, and draw renders the widget tree and hands back the messages its widgets raised. All
 * handles live in Impl, which can be destroyed after any step, so a failed start-up needs no
 * clean-up of its own.
 */
#include "gui/toolkit/shell.hpp"

#include "gui/toolkit/draw.hpp"
#include "gui/toolkit/fonts.hpp"
#include "gui/toolkit/log.hpp"

#include <SDL.h>
#include <algorithm>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

namespace toolkit {
namespace {

void forward_sdl_log(void* /*unused*/, int /*category*/, SDL_LogPriority priority,
                     const char* message) {
    // Info stands for SDL's own info priority and for any value not listed; critical records are
    // folded into Error.
    log::Level level = log::Level::Info;
    switch (priority) {
    case SDL_LOG_PRIORITY_VERBOSE:
        level = log::Level::Trace;
        break;
    case SDL_LOG_PRIORITY_DEBUG:
        level = log::Level::Debug;
        break;
    case SDL_LOG_PRIORITY_WARN:
        level = log::Level::Warn;
        break;
    case SDL_LOG_PRIORITY_ERROR:
    case SDL_LOG_PRIORITY_CRITICAL:
        level = log::Level::Error;
        break;
    default:
        break;
    }
    log::emit(level, log::sdl_target, message);
}

// The window's mouse input as the widget tree sees it; the rest goes only to ImGui.
void convert(const SDL_Event& event, Shell::Batch& batch) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        batch.events.push_back(
            Event::moved({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            // The move goes first so that the press or release is handled at the click's own
            // position, even if no motion event came before it.
            batch.events.push_back(Event::moved(
                {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
            batch.events.push_back(event.type == SDL_MOUSEBUTTONDOWN ? Event::pressed()
                                                                     : Event::released());
        }
        break;
    case SDL_MOUSEWHEEL:
        // preciseY counts wheel steps with fractions: one full step gives 60, half a step from a
        // smooth device gives 30.
        batch.events.push_back(Event::wheel(event.wheel.preciseY * 60.0F));
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
            batch.events.push_back(Event::of(Event::Type::CursorLeft));
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // data1 and data2 are the new width and height. Several changes in one batch overwrite
            // each other, so only the last size is passed on.
            batch.resized = Size{static_cast<float>(event.window.data1),
                                 static_cast<float>(event.window.data2)};
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            // SDL follows the closing of the last window with SDL_QUIT, so one click may set this
            // flag twice, which changes nothing.
            batch.close_requested = true;
        }
        break;
    case SDL_QUIT:
        batch.close_requested = true;
        break;
    default:
        break;
    }
}

} // namespace

// Each handle stays null, and each backend flag false, until its start-up step succeeds; the
// destructor relies on this to release just what exists.
struct Shell::Impl {
    Settings settings;
    Uint32 wake_event = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Fonts> fonts;
    ImGuiContext* imgui = nullptr;
    bool platform_backend = false;
    bool renderer_backend = false;

    // The order matters: the backends keep their data in the ImGui context and release their
    // textures through the renderer, and the renderer belongs to the window. The fonts, whose
    // atlas the context borrows, are a member and so go only after this body has run.
    ~Impl() {
        if (renderer_backend) {
            ImGui_ImplSDLRenderer_Shutdown();
        }
        if (platform_backend) {
            ImGui_ImplSDL2_Shutdown();
        }
        if (imgui != nullptr) {
            ImGui::DestroyContext(imgui);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
};

Shell::Shell(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Shell::~Shell() = default;

tl::expected<std::unique_ptr<Shell>, StartupError> Shell::start(const Settings& settings) {
    // Installed before SDL_Init so that records written during initialisation are routed too.
    SDL_LogSetOutputFunction(&forward_sdl_log, nullptr);
    // Must precede SDL_Init, which would otherwise catch SIGINT and SIGTERM and turn them into
    // SDL_QUIT events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return tl::unexpected(StartupError{StartupError::Kind::Window, SDL_GetError()});
    }
    // Made only once SDL_Init has succeeded, since its destructor calls SDL_Quit; from here on an
    // early return shuts SDL down.
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->wake_event = SDL_RegisterEvents(1);
    if (impl->wake_event == static_cast<Uint32>(-1)) {
        return tl::unexpected(StartupError{StartupError::Kind::Window, "no user event left"});
    }
    return std::unique_ptr<Shell>(new Shell(std::move(impl)));
}

std::function<void()> Shell::waker() const {
    // Captures just the event number, so the returned function holds no pointer to the Shell. SDL
    // copies the pushed event, which lets it live on the stack.
    return [type = impl_->wake_event] {
        SDL_Event event{};
        event.type = type;
        if (SDL_PushEvent(&event) < 0) {
            log::write(log::Level::Warn, "could not wake the event loop: {}", SDL_GetError());
        }
    };
}

tl::expected<void, StartupError> Shell::open_window(const std::string& title) {
    const Settings& settings = impl_->settings;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (!settings.decorations) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    const auto create = [&](Uint32 window_flags) {
        return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                static_cast<int>(settings.window_size.width),
                                static_cast<int>(settings.window_size.height), window_flags);
    };
#ifndef _WIN32
    // Here SDL's own choice of renderer is OpenGL, which needs a window made for it: SDL would
    // otherwise replace the window while it creates the renderer, and a window that vanishes right
    // after it appeared loses whatever was watching it. Without OpenGL, a plain window will do.
    const auto& drivers = settings.render_drivers;
    // No list, or a list naming opengl, tries an OpenGL window first; a list holding only software
    // goes straight to the plain window below.
    if (!drivers || std::find(drivers->begin(), drivers->end(), "opengl") != drivers->end()) {
        impl_->window = create(flags | SDL_WINDOW_OPENGL);
    }
#endif
    // Reached with a null window when the OpenGL attempt failed or was not made.
    if (impl_->window == nullptr) {
        impl_->window = create(flags);
    }
    if (impl_->window == nullptr) {
        return tl::unexpected(StartupError{StartupError::Kind::Window, SDL_GetError()});
    }
    // The text font and the platform side of ImGui, which also connects the clipboard.
    impl_->fonts = std::make_unique<Fonts>(settings.default_text_size, settings.extra_fonts);
    // The new context becomes the current one when there is none yet, and GetIO, GetStyle and the
    // backend below all act on the current context.
    impl_->imgui = ImGui::CreateContext(impl_->fonts->atlas());
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its layout and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGuiStyle& style = ImGui::GetStyle();
    style.AntiAliasedLines = settings.antialiasing;
    style.AntiAliasedLinesUseTex = settings.antialiasing;
    style.AntiAliasedFill = settings.antialiasing;
    // Without padding or border, the content of the ImGui window starts exactly at the corner of
    // the SDL window.
    style.WindowPadding = {0.0F, 0.0F};
    style.WindowBorderSize = 0.0F;
    impl_->platform_backend = ImGui_ImplSDL2_InitForSDLRenderer(impl_->window);
    return {};
}

void Shell::set_title(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

tl::expected<void, StartupError> Shell::create_renderer() {
    const auto& drivers = impl_->settings.render_drivers;
    if (drivers && drivers->empty()) {
        return tl::unexpected(StartupError{StartupError::Kind::NoAdapter, {}});
    }
    if (drivers) {
        // Only the first entry is requested, but any listed driver is accepted afterwards. With
        // opengl and software listed, opengl is asked for, a fallback to software passes, and any
        // other driver is refused.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, drivers->front().c_str());
    }
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
    if (impl_->renderer == nullptr) {
        return tl::unexpected(StartupError{StartupError::Kind::NoAdapter, SDL_GetError()});
    }
    // SDL falls back to another driver without a word when the asked one is missing.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl_->renderer, &info);
    // info starts zeroed, so the name is null if the query failed; the empty string then fails the
    // list check below.
    const std::string name = info.name != nullptr ? info.name : "";
    if (drivers && std::find(drivers->begin(), drivers->end(), name) == drivers->end()) {
        return tl::unexpected(
            StartupError{StartupError::Kind::NoAdapter, "the renderer offered " + name});
    }
    log::write(log::Level::Info, "drawing with the {} renderer", name);
    impl_->renderer_backend = ImGui_ImplSDLRenderer_Init(impl_->renderer);
    return {};
}

std::shared_ptr<const TextMeasurer> Shell::measurer() const {
    return impl_->fonts->measurer();
}

// Window coordinates, the same units as SDL's mouse positions, not the pixels of a high-density
// display.
Size Shell::viewport() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(impl_->window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Shell::Batch Shell::wait(int timeout_ms) {
    Batch batch;
    SDL_Event event;
    // A timeout of 0 only polls. A result of 0 means that the time ran out, or that the endless
    // wait failed; either way the batch stays empty.
    const int got =
        timeout_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout_ms);
    if (got == 0) {
        return batch;
    }
    do {
        // Wake-ups are counted, not merged, because the run loop takes one proxy message for each.
        // The continue jumps to the SDL_PollEvent condition, so the next event is still fetched.
        if (event.type == impl_->wake_event) {
            ++batch.wakeups;
            continue;
        }
        // ImGui gets every event except the wake-ups, including the keyboard and text input that
        // convert ignores.
        ImGui_ImplSDL2_ProcessEvent(&event);
        convert(event, batch);
    } while (SDL_PollEvent(&event) != 0);
    return batch;
}

Shell::Drawn Shell::draw(Node& root, const Layout& layout, Point cursor) {
    const Size size = viewport();
    // Leaves before NewFrame, so no ImGui frame is left open when the window has no area.
    if (size.width <= 0.0F || size.height <= 0.0F) {
        return {};
    }
    // The backends go first: they supply the display size, time and input that ImGui::NewFrame
    // reads.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({0.0F, 0.0F});
    ImGui::SetNextWindowSize({size.width, size.height});
    ImGui::Begin("##window", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    // Has to run between Begin and End, so that the widgets land in the window covering the
    // viewport.
    Frame frame = draw_tree(
        root, layout,
        DrawContext{impl_->fonts->text_font(), impl_->settings.default_text_size, size, cursor});
    ImGui::End();
    ImGui::Render();
    // The ImGui window paints no background, so this white shows wherever no widget draws.
    SDL_SetRenderDrawColor(impl_->renderer, 255, 255, 255, 255);
    SDL_RenderClear(impl_->renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(impl_->renderer);
    return {std::move(frame.messages), frame.text_input_active};
}

} // namespace toolkit

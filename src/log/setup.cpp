#include "core/utils/folders.hpp"
#include "log/logger.hpp"

#include <csignal>

namespace logging {

tl::expected<void, std::string> setup_logger() {
    auto file = open_log_file(core::utils::cache_dir() / log_file_name(local_now()));
    if (!file) {
        return tl::unexpected(file.error());
    }
#ifdef SIGPIPE
    // A console whose reader went away must cost a reported line, not the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return install(
        std::make_unique<Dispatcher>(program_dispatcher(console_output(), std::move(*file))));
}

} // namespace logging

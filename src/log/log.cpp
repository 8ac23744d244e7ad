/*
 * Passes log records that meet the global maximum level to the installed logger and to the live
 * captures. The level and the logger pointer are atomics, so logging takes no lock of its own
 * until it reaches the captures, whose records share one mutex.
 */
#include "log/log.hpp"

#include "log/logger.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace logging {

namespace {

// Each capture is identified by its address, which is why a Capture cannot be copied.
struct CaptureRegistry {
    std::mutex mutex;
    std::vector<std::pair<const Capture*, std::vector<CapturedRecord>>> captures;
};

CaptureRegistry& capture_registry() {
    // Built on first use, and thread-safely, so logging works even during static initialisation.
    static CaptureRegistry registry;
    return registry;
}

// Until a logger is installed, captures see what the program's logger would accept.
std::atomic<Level> max_level{Level::Debug};
// Installed once and never released: records may arrive from any thread until the process ends.
std::atomic<const Dispatcher*> installed_logger{nullptr};

} // namespace

bool enabled(Level level) {
    // Off is 0 and would pass the comparison, so it is ruled out first. With a maximum of Info
    // (3), Warn (2) passes and Debug (4) does not.
    return level != Level::Off && level <= max_level.load(std::memory_order_relaxed);
}

tl::expected<void, std::string> install(std::unique_ptr<Dispatcher> dispatcher) {
    const Dispatcher* none = nullptr;
    // Only the first call finds null and wins. In a later call the unique_ptr still owns its
    // dispatcher and frees it.
    if (!installed_logger.compare_exchange_strong(none, dispatcher.get(),
                                                  std::memory_order_acq_rel)) {
        return tl::unexpected(std::string("a logger is already installed"));
    }
    // release gives up ownership, so the logger stays alive for good. `dispatcher` must not be
    // null, as its level is read here.
    max_level.store(dispatcher.release()->max_level(), std::memory_order_relaxed);
    return {};
}

void dispatch(const Record& record) {
    if (!enabled(record.level)) {
        return;
    }
    // The acquire load pairs with the exchange in install, so a thread that sees the pointer also
    // sees a fully built logger.
    if (const Dispatcher* logger = installed_logger.load(std::memory_order_acquire)) {
        logger->log(record);
    }
    CaptureRegistry& registry = capture_registry();
    const std::scoped_lock lock(registry.mutex);
    for (auto& [capture, records] : registry.captures) {
        // The record only holds views of text owned by the caller, so the strings are copied.
        records.push_back(CapturedRecord{
            record.level, std::string(record.target),
            record.file ? std::optional<std::string>(std::string(*record.file)) : std::nullopt,
            record.line, std::string(record.message)});
    }
}

Capture::Capture() {
    CaptureRegistry& registry = capture_registry();
    const std::scoped_lock lock(registry.mutex);
    registry.captures.emplace_back(this, std::vector<CapturedRecord>{});
}

Capture::~Capture() {
    CaptureRegistry& registry = capture_registry();
    const std::scoped_lock lock(registry.mutex);
    // Done under the lock, so no dispatch is adding to the entry while it is removed.
    std::erase_if(registry.captures, [this](const auto& entry) { return entry.first == this; });
}

std::vector<CapturedRecord> Capture::records() const {
    CaptureRegistry& registry = capture_registry();
    const std::scoped_lock lock(registry.mutex);
    const auto entry = std::find_if(registry.captures.begin(), registry.captures.end(),
                                    [this](const auto& item) { return item.first == this; });
    return entry == registry.captures.end() ? std::vector<CapturedRecord>{} : entry->second;
}

std::vector<std::string> Capture::messages(Level level, std::string_view target) const {
    std::vector<std::string> found;
    // Works on the copy returned by records, so the lock is no longer held during the search.
    for (const CapturedRecord& record : records()) {
        if (record.level == level && record.target == target) {
            found.push_back(record.message);
        }
    }
    return found;
}

} // namespace logging

#include "log/log.hpp"

#include <algorithm>
#include <mutex>

namespace logging {

namespace {

struct CaptureRegistry {
    std::mutex mutex;
    std::vector<std::pair<const Capture*, std::vector<CapturedRecord>>> captures;
};

CaptureRegistry& capture_registry() {
    static CaptureRegistry registry;
    return registry;
}

} // namespace

bool enabled(Level level) { return level != Level::Off && level <= Level::Debug; }

void dispatch(const Record& record) {
    if (!enabled(record.level)) {
        return;
    }
    CaptureRegistry& registry = capture_registry();
    const std::scoped_lock lock(registry.mutex);
    for (auto& [capture, records] : registry.captures) {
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
    for (const CapturedRecord& record : records()) {
        if (record.level == level && record.target == target) {
            found.push_back(record.message);
        }
    }
    return found;
}

} // namespace logging

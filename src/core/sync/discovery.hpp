#pragma once

#include "core/sync/phone.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace core::sync {

// Every device that adb lists in the state "device", with its model text, SDK level and users, in
// adb's order; empty when adb fails. Names each device in the process-wide ANDROID_SERIAL before
// querying it, and also hands its serial to each of its queries, so that adb work on other threads
// cannot redirect them.
std::vector<Phone> get_device_list();

// The SDK level of the device with this serial, or without one, of the device that the
// process-wide ANDROID_SERIAL names when the query starts; 0 when the query fails or its answer is
// not a number from 0 to 255.
std::uint8_t get_phone_sdk(std::optional<std::string_view> serial = std::nullopt);

} // namespace core::sync

#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

namespace core::kvl_lists {

enum class KvlList : std::uint8_t { All, Aosp, Carrier, Google, Misc, Oem, Pending, Unlisted };

enum class Removal : std::uint8_t { All, Recommended, Advanced, Expert, Unsafe, Unlisted };

// Shown in pick lists and log lines.
std::string_view display_text(KvlList list);
std::string_view display_text(Removal removal);

// The value's name, as the catalogue spells it.
std::string_view debug_text(KvlList list);
std::string_view debug_text(Removal removal);

std::ostream& operator<<(std::ostream& out, KvlList list);
std::ostream& operator<<(std::ostream& out, Removal removal);

// The state of a package for one user of one device.
enum class PackageState : std::uint8_t { All, Enabled, Uninstalled, Disabled };

std::string_view display_text(PackageState state);
std::string_view debug_text(PackageState state);
std::ostream& operator<<(std::ostream& out, PackageState state);

} // namespace core::kvl_lists

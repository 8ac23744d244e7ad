// libFuzzer target for the catalogue reader: whatever the bytes, the reader gives a catalogue or
// an error text with a position, and never crashes.
#include "core/kvl_lists/catalogue.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto catalogue = core::kvl_lists::parse_package_catalogue(text);
    if (catalogue) {
        for (const auto& [id, package] : *catalogue) {
            if (id != package.id) {
                std::abort(); // every record is filed under its own id
            }
        }
    } else if (catalogue.error().find(" at line ") == std::string::npos) {
        std::abort(); // every fault names its place
    }
    return 0;
}

#pragma once

#include "support/scoped_environment.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// The built fake adb program (tests/fake_adb/README.md describes it).
std::filesystem::path fake_adb_program();

// One call that the fake adb received.
struct AdbCall {
    std::optional<std::string> serial; // its ANDROID_SERIAL; nothing when unset
    std::vector<std::string> arguments;

    friend bool operator==(const AdbCall&, const AdbCall&) = default;
};

// While it lives, "adb" on PATH is the fake, driven by this object's scenario: PATH holds only a
// temporary folder with the fake in it (add further programs there with bin()), ANDROID_SERIAL is
// unset, and everything is put back at the end.
class FakeAdb {
public:
    explicit FakeAdb(std::string_view scenario = "");

    void set_scenario(std::string_view scenario);
    // The scenario as it stands now, actions applied.
    std::string scenario() const;
    std::vector<AdbCall> calls() const;
    void clear_calls();

    const std::filesystem::path& bin() const { return bin_; }
    const std::filesystem::path& scenario_path() const { return scenario_path_; }
    ScopedEnvironment& environment() { return environment_; }

private:
    TempFolder folder_;
    std::filesystem::path bin_;
    std::filesystem::path scenario_path_;
    std::filesystem::path log_path_;
    ScopedEnvironment environment_;
};

} // namespace test_support

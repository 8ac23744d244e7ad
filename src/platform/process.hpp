#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace platform {

struct ChildRequest {
    std::filesystem::path program; // a resolved path, see find_program
    std::vector<std::string> arguments;
    // When set, the child's own environment names this device in ANDROID_SERIAL, whatever the
    // process-wide variable holds.
    std::optional<std::string> android_serial;
    // No console window for the child (Windows only; adb gets it, the opener does not).
    bool no_window = false;
};

struct ChildOutput {
    int exit_code = 0;
    std::string standard_output; // raw bytes
    std::string standard_error;  // raw bytes
};

// Starts the child with empty standard input, reads both outputs to their end at the same time and
// waits for it. The error is the system's description of why it could not be started or read.
tl::expected<ChildOutput, std::string> run_child(const ChildRequest& request);

// Looks for a program by its bare name: the folder of the program's own executable, then (on
// Windows) the system and Windows folders, then each absolute PATH entry. Never the working
// directory.
std::optional<std::filesystem::path> find_program(std::string_view bare_name);

// The folder that holds the running executable.
std::optional<std::filesystem::path> own_executable_folder();

// Writes a process environment variable under the lock that every child start takes while it
// copies the environment.
void set_environment_variable(const std::string& name, const std::string& value);

// Removes a process environment variable under the same lock.
void unset_environment_variable(const std::string& name);

// Reads a process environment variable under the same lock.
std::optional<std::string> environment_variable(const std::string& name);

} // namespace platform

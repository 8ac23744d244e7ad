#include "support/fake_adb.hpp"

#include <sstream>

namespace test_support {

namespace {

// Turns \n, \r and \t back into control characters; any other escaped character stands for itself.
// A lone backslash at the end is kept.
std::string unescape(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const char code = field[++i];
        text += code == 'n' ? '\n' : code == 'r' ? '\r' : code == 't' ? '\t' : code;
    }
    return text;
}

AdbCall call_of(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find('\t', start);
        // On the last field end is npos, and substr cuts the oversized length to what is left.
        fields.push_back(unescape(std::string_view(line).substr(start, end - start)));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    AdbCall call;
    // The first field is the serial, and a dash means none was given.
    if (fields.front() != "-") {
        call.serial = fields.front();
    }
    call.arguments.assign(fields.begin() + 1, fields.end());
    return call;
}

} // namespace

std::filesystem::path fake_adb_program() {
    return KVL_FAKE_ADB_PATH;
}

FakeAdb::FakeAdb(std::string_view scenario)
    : bin_(folder_.path() / "bin"), scenario_path_(folder_.path() / "scenario.txt"),
      log_path_(folder_.path() / "calls.log") {
    std::filesystem::create_directory(bin_);
    install_program(fake_adb_program(), bin_ / executable_name("adb"));
    set_scenario(scenario);
    environment_.set("PATH", bin_.string());
    environment_.set("FAKE_ADB_SCENARIO", scenario_path_.string());
    environment_.set("FAKE_ADB_LOG", log_path_.string());
    environment_.unset("ANDROID_SERIAL");
}

void FakeAdb::set_scenario(std::string_view scenario) {
    write_file(scenario_path_, scenario);
}

std::string FakeAdb::scenario() const {
    return read_file(scenario_path_);
}

std::vector<AdbCall> FakeAdb::calls() const {
    std::istringstream log(read_file(log_path_));
    std::vector<AdbCall> calls;
    for (std::string line; std::getline(log, line);) {
        calls.push_back(call_of(line));
    }
    return calls;
}

void FakeAdb::clear_calls() {
    std::filesystem::remove(log_path_);
}

} // namespace test_support

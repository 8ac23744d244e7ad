// A scripted stand-in for adb: answers from a scenario file, records every call, and applies the
// package-manager actions to the scenario so that a later listing sees them. See README.md.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// A scripted reply to one command. An `answer` line opens it, and the `exit`, `sleep`, `stdout`
// and `stderr` lines below fill it in until the next `answer`. read_scenario fills it by position,
// so the field order matters.
struct Answer {
    std::string serial; // "*" for any
    // Compared letter for letter with the arguments joined by single spaces, "shell" included, as
    // in "shell pm list users".
    std::string command;
    int exit_code = 0;
    std::string standard_output;
    std::string standard_error;
    int delay_ms = 0;
};

struct Package {
    // Zero-based index into Scenario::lines. It stays valid because no line is added or removed
    // once reading is done.
    std::size_t line;
    std::string serial;
    std::string user;
    std::string name;
    // Listing and actions know "enabled", "disabled" and "uninstalled"; the reader accepts other
    // words unchecked.
    std::string state;
};

// The scenario twice over: `lines` is the raw text, the other fields are what was parsed from it.
// Only `lines` is written back, so a change that must last has to be made there as well.
struct Scenario {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> devices; // serial, state
    // Keyed by serial and property name.
    std::map<std::pair<std::string, std::string>, std::string> properties;
    std::map<std::string, std::vector<std::string>> users;
    std::vector<Package> packages;
    // Serials whose built-in shell replies end their lines in CR LF.
    std::vector<std::string> crlf_devices;
    std::vector<Answer> answers;
};

struct Reply {
    int exit_code = 0;
    std::string standard_output;
    std::string standard_error;
    int delay_ms = 0;
};

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// The text after the first `count` words of a line, from the character after their separator.
std::string rest_after(const std::string& line, std::size_t count) {
    // For "answer * shell ls" and count 2, `at` goes to 6, skips to 7, then stops at 8, the blank
    // after the star, and the result is "shell ls". Further blanks after that one separator belong
    // to the text, so output can begin with spaces.
    std::size_t at = line.find_first_not_of(" \t");
    for (std::size_t i = 0; i < count && at != std::string::npos; ++i) {
        at = line.find_first_of(" \t", at);
        if (at != std::string::npos && i + 1 < count) {
            at = line.find_first_not_of(" \t", at);
        }
    }
    // A line that ends with its last counted word has no separator, which gives an empty text.
    return at == std::string::npos ? std::string() : line.substr(at + 1);
}

// Resolves \n, \r, \t and \xHH. Another character after a backslash stands for itself, so a
// doubled backslash gives one, and a lone backslash at the very end is kept.
std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char code = text[++i];
        if (code == 'n') {
            out += '\n';
        } else if (code == 'r') {
            out += '\r';
        } else if (code == 't') {
            out += '\t';
        } else if (code == 'x' && i + 2 < text.size()) {
            // Two characters that start no hex number make stoi throw, which main turns into exit
            // code 98. The jump by two lands on the last digit, and the loop then steps past it.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += code;
        }
    }
    return out;
}

// The log puts tabs between fields and a newline after each call, so neither may appear raw inside
// an argument. The backslash is doubled too, or an argument holding a real backslash and n would
// read back as a newline.
std::string escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Builds large outputs from a short line: "repeat-stdout 3 ab\n" gives "ab\n" three times. Escapes
// are resolved once, before the copies are made.
std::string repeated(const std::string& line) {
    const std::size_t count = std::stoul(words_of(line).at(1));
    const std::string unit = unescape(rest_after(line, 2));
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += unit;
    }
    return out;
}

// Reads line by line, choosing by the first word and the number of words. Order counts only for
// the lines that fill an answer, which go to the latest one. A file that cannot be opened reads as
// an empty scenario, and a number that cannot be parsed throws out of here.
Scenario read_scenario(const std::string& path) {
    Scenario scenario;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // Comments and blank lines are stored too, so that the package indexes fit and a rewrite
        // keeps them.
        scenario.lines.push_back(line);
        const std::vector<std::string> w = words_of(line);
        if (w.empty() || w[0].starts_with('#')) {
            continue;
        }
        const std::string& kind = w[0];
        if (kind == "device" && w.size() >= 3) {
            scenario.devices.emplace_back(w[1], w[2]);
        } else if (kind == "prop" && w.size() >= 3) {
            // The value keeps its inner blanks, and a later line for the same property replaces
            // the earlier one.
            scenario.properties[{w[1], w[2]}] = unescape(rest_after(line, 3));
        } else if (kind == "user" && w.size() >= 3) {
            scenario.users[w[1]].push_back(w[2]);
        } else if (kind == "package" && w.size() >= 5) {
            // The line has already been stored, so its index is the size less one.
            scenario.packages.push_back({scenario.lines.size() - 1, w[1], w[2], w[3], w[4]});
        } else if (kind == "crlf" && w.size() >= 2) {
            scenario.crlf_devices.push_back(w[1]);
        } else if (kind == "answer" && w.size() >= 3) {
            scenario.answers.push_back({w[1], rest_after(line, 2), 0, "", ""});
        } else if (!scenario.answers.empty() && kind == "exit" && w.size() >= 2) {
            scenario.answers.back().exit_code = std::stoi(w[1]);
        } else if (!scenario.answers.empty() && kind == "sleep" && w.size() >= 2) {
            scenario.answers.back().delay_ms = std::stoi(w[1]);
        } else if (!scenario.answers.empty() && kind == "stdout") {
            // Successive lines add up with nothing between them; a line end in the output has to
            // be written as \n.
            scenario.answers.back().standard_output += unescape(rest_after(line, 1));
        } else if (!scenario.answers.empty() && kind == "stderr") {
            scenario.answers.back().standard_error += unescape(rest_after(line, 1));
        } else if (!scenario.answers.empty() && kind == "repeat-stdout" && w.size() >= 2) {
            scenario.answers.back().standard_output += repeated(line);
        } else if (!scenario.answers.empty() && kind == "repeat-stderr" && w.size() >= 2) {
            scenario.answers.back().standard_error += repeated(line);
        } else {
            // Lines with too few words end here as well, and so does an `exit` or `stdout` that
            // comes before the first `answer`.
            std::cerr << "fake adb: bad scenario line: " << line << '\n';
            std::exit(98);
        }
    }
    return scenario;
}

// Writes a sibling file in full and then moves it into place, so a half-written scenario never
// stands under the real name. The caller must hold the lock.
void write_scenario(const std::string& path, const Scenario& scenario) {
    const std::string temporary = path + ".new";
    {
        // The inner block closes the stream, and so flushes it, before the rename. Binary mode
        // keeps plain LF line ends on Windows.
        std::ofstream file(temporary, std::ios::trunc | std::ios::binary);
        for (const std::string& line : scenario.lines) {
            file << line << '\n';
        }
    }
    // Windows renames nothing over an existing file; the lock keeps other calls out meanwhile.
#ifdef _WIN32
    std::filesystem::remove(path);
#endif
    std::rename(temporary.c_str(), path.c_str());
}

Reply failure(std::string text, int code = 1) {
    return Reply{code, "", std::move(text)};
}

// Which device a shell command reaches, as adb decides it: ANDROID_SERIAL, else the only device.
std::optional<std::string> resolve_device(const Scenario& scenario,
                                          const std::optional<std::string>& serial, Reply& error) {
    // A named device has to exist and be in the state "device"; one that is "offline" gives
    // "error: device offline". `error` is set just when nothing is returned.
    if (serial) {
        for (const auto& [name, state] : scenario.devices) {
            if (name == *serial) {
                if (state != "device") {
                    error = failure("error: device " + state + "\n");
                    return std::nullopt;
                }
                return name;
            }
        }
        error = failure("adb: device '" + *serial + "' not found\n");
        return std::nullopt;
    }
    // Only ready devices count: with s1 in state "device" and s2 "offline", the command goes to s1
    // and is not ambiguous.
    std::vector<std::string> ready;
    for (const auto& [name, state] : scenario.devices) {
        if (state == "device") {
            ready.push_back(name);
        }
    }
    if (ready.size() == 1) {
        return ready.front();
    }
    error = failure(ready.empty() ? "adb: no devices/emulators found\n"
                                  : "adb: more than one device/emulator\n");
    return std::nullopt;
}

// Takes the split words of "pm list packages", whose options start at index 3. The filters must
// all agree: -u admits uninstalled packages, but -e or -d still drops them, and -e with -d lists
// nothing.
Reply list_packages(const Scenario& scenario, const std::string& device,
                    const std::vector<std::string>& w) {
    bool enabled_only = false;
    bool disabled_only = false;
    bool with_uninstalled = false;
    std::string user = "0";
    for (std::size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "-e") {
            enabled_only = true;
        } else if (w[i] == "-d") {
            disabled_only = true;
        } else if (w[i] == "-u") {
            with_uninstalled = true;
        } else if (w[i] == "--user" && i + 1 < w.size()) {
            // Takes the user id along with its option. A trailing "--user" without an id falls
            // through to the unknown option error.
            user = w[++i];
        } else if (w[i] != "-s") {
            return failure("Error: Unknown option: " + w[i] + "\n", 255);
        }
    }
    Reply reply;
    for (const Package& package : scenario.packages) {
        const bool shown = package.serial == device && package.user == user &&
                           (!enabled_only || package.state == "enabled") &&
                           (!disabled_only || package.state == "disabled") &&
                           (with_uninstalled || package.state != "uninstalled");
        if (shown) {
            reply.standard_output += "package:" + package.name + "\n";
        }
    }
    return reply;
}

// The package-manager actions: the words that name one, and the state it leaves ("" keeps it).
const std::vector<std::pair<std::vector<std::string>, std::string>>& actions() {
    // No entry is the beginning of another, so the order of the table is free. run_action reads
    // the second word of an entry, so each needs at least two.
    static const std::vector<std::pair<std::vector<std::string>, std::string>> table{
        {{"pm", "uninstall"}, "uninstalled"}, {{"pm", "disable-user"}, "disabled"},
        {{"pm", "enable"}, "enabled"},        {{"pm", "clear"}, ""},
        {{"am", "force-stop"}, ""},           {{"pm", "hide"}, "uninstalled"},
        {{"pm", "unhide"}, "enabled"},        {{"pm", "block"}, "uninstalled"},
        {{"pm", "unblock"}, "enabled"},       {{"cmd", "package", "install-existing"}, "enabled"},
    };
    return table;
}

// Carries out one action from the table. An empty result means that the words name no action,
// which is different from an action that failed. `changed` is only ever set, never cleared.
std::optional<Reply> run_action(Scenario& scenario, const std::string& device,
                                const std::vector<std::string>& w, bool& changed) {
    for (const auto& [words, new_state] : actions()) {
        if (w.size() < words.size() || !std::equal(words.begin(), words.end(), w.begin())) {
            continue;
        }
        // "pm uninstall --user 10 com.a" leaves "--user 10 com.a", from which the user is taken,
        // so that just the package name remains. The option is recognised only directly after the
        // action.
        std::vector<std::string> rest(w.begin() + static_cast<long>(words.size()), w.end());
        std::optional<std::string> user;
        if (rest.size() >= 2 && rest[0] == "--user") {
            user = rest[1];
            rest.erase(rest.begin(), rest.begin() + 2);
        }
        // Any further option, such as -k, is still in the list here and fails the call.
        if (rest.size() != 1) {
            return failure("fake adb: expected one package name\n");
        }
        bool found = false;
        for (Package& package : scenario.packages) {
            // Without a user the action applies to the package under every user of the device.
            if (package.serial != device || package.name != rest[0] ||
                (user && package.user != *user)) {
                continue;
            }
            // Uninstalling twice fails the second time, because the package no longer counts as
            // found; "pm hide" on the same package succeeds.
            if (words[1] == "uninstall" && package.state == "uninstalled") {
                continue;
            }
            found = true;
            if (!new_state.empty() && new_state != package.state) {
                package.state = new_state;
                // The raw line must follow the parsed state, as the next call reads the file
                // afresh.
                scenario.lines[package.line] = "package " + package.serial + " " + package.user +
                                               " " + package.name + " " + package.state;
                changed = true;
            }
        }
        if (!found) {
            // This failure goes to standard output, unlike those built by failure().
            return Reply{1, "Failure [not installed for " + user.value_or("0") + "]\n", ""};
        }
        return Reply{0, words[1] == "force-stop" ? "" : "Success\n", ""};
    }
    return std::nullopt;
}

// Splits the joined command again, so "pm clear x" as one argument and as three behaves the same.
// Quotes and operators get no special treatment.
Reply run_shell(Scenario& scenario, const std::string& device, const std::string& line,
                bool& changed) {
    const std::vector<std::string> w = words_of(line);
    if (w.size() == 2 && w[0] == "getprop") {
        const auto found = scenario.properties.find({device, w[1]});
        // An unknown property is no error: it prints an empty line and exits with 0.
        return Reply{0, (found == scenario.properties.end() ? "" : found->second) + "\n", ""};
    }
    if (w.size() == 3 && w[0] == "pm" && w[1] == "list" && w[2] == "users") {
        Reply reply{0, "Users:\n", ""};
        // The lookup adds an empty list for a device without users. That is harmless to the file,
        // since only `lines` is written back.
        for (const std::string& id : scenario.users[device]) {
            reply.standard_output += "\tUserInfo{" + id + ":User " + id + ":0} running\n";
        }
        return reply;
    }
    if (w.size() >= 3 && w[0] == "pm" && w[1] == "list" &&
        (w[2] == "packages" || w[2] == "package")) {
        return list_packages(scenario, device, w);
    }
    if (auto reply = run_action(scenario, device, w, changed)) {
        return *reply;
    }
    // 127 is the status a shell gives for a command it cannot find.
    return failure("/system/bin/sh: " + (w.empty() ? std::string() : w[0]) + ": not found\n", 127);
}

std::string joined(const std::vector<std::string>& arguments, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < arguments.size(); ++i) {
        text += (i == from ? "" : " ") + arguments[i];
    }
    return text;
}

// Looks for a scripted answer first, then for "devices", then runs the built-in shell commands. An
// answer that matches therefore replaces an action, and the packages stay as they are.
Reply respond(Scenario& scenario, const std::vector<std::string>& arguments,
              const std::optional<std::string>& serial, bool& changed) {
    Reply error;
    // The device is resolved before the answers are searched because an answer may name it. Its
    // error is held back until no answer has matched, so a "*" answer works with no device
    // attached.
    const bool is_shell = !arguments.empty() && arguments[0] == "shell";
    const std::optional<std::string> device =
        is_shell ? resolve_device(scenario, serial, error) : std::nullopt;
    const std::string command = joined(arguments, 0);
    // The first match wins. Its output is returned as written, without the CR LF step below.
    for (const Answer& answer : scenario.answers) {
        // The last test covers commands outside the shell, and devices that are not ready, where
        // no device was resolved.
        const bool serial_fits = answer.serial == "*" || (device && answer.serial == *device) ||
                                 (serial && answer.serial == *serial);
        if (serial_fits && answer.command == command) {
            return Reply{answer.exit_code, answer.standard_output, answer.standard_error,
                         answer.delay_ms};
        }
    }
    if (arguments.size() == 1 && arguments[0] == "devices") {
        Reply reply{0, "List of devices attached\n", ""};
        for (const auto& [name, state] : scenario.devices) {
            reply.standard_output += name + "\t" + state + "\n";
        }
        reply.standard_output += "\n";
        return reply;
    }
    if (!is_shell || arguments.size() < 2) {
        return failure("fake adb: unknown command: " + command + "\n");
    }
    if (!device) {
        return error;
    }
    Reply reply = run_shell(scenario, *device, joined(arguments, 1), changed);
    if (std::find(scenario.crlf_devices.begin(), scenario.crlf_devices.end(), *device) !=
        scenario.crlf_devices.end()) {
        std::string crlf;
        for (const char c : reply.standard_output) {
            crlf += c == '\n' ? "\r\n" : std::string(1, c);
        }
        reply.standard_output = crlf;
    }
    return reply;
}

// An exclusive lock on a file, held while the object lives; every copy of the fake waits for it.
class FileLock {
public:
    // Creates the lock file if needed and waits until the lock is free. It does not throw on
    // failure, so callers must ask locked().
    explicit FileLock(const std::string& path) {
#ifdef _WIN32
        handle_ = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A zeroed OVERLAPPED starts the range at offset 0, and the two MAXDWORD values stretch it
        // over any file size.
        OVERLAPPED whole{};
        locked_ = handle_ != INVALID_HANDLE_VALUE &&
                  ::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
#else
        descriptor_ = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        locked_ = descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX) == 0;
#endif
    }
    // Closing the file also gives up the lock.
    ~FileLock() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
#else
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
#endif
    }
    // A copy would close the same handle a second time.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const {
        return locked_;
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int descriptor_ = -1;
#endif
    // Kept apart from the handle, since the file may open and the locking still fail.
    bool locked_ = false;
};

} // namespace

// Locks, logs, reads, answers, writes back, unlocks, then waits and prints. Exit code 99 means the
// set-up failed and 98 a bad scenario; otherwise the code is the reply's own.
int main(int argc, char** argv) {
    const char* scenario_path = std::getenv("FAKE_ADB_SCENARIO");
    if (scenario_path == nullptr) {
        std::cerr << "fake adb: FAKE_ADB_SCENARIO is not set\n";
        return 99;
    }
    const std::string path(scenario_path);
    const char* log_path = std::getenv("FAKE_ADB_LOG");
    const char* serial_value = std::getenv("ANDROID_SERIAL");
    const std::optional<std::string> serial =
        serial_value ? std::optional<std::string>(serial_value) : std::nullopt;
    const std::vector<std::string> arguments(argv + 1, argv + argc);

    // One lock file for the scenario and the log: the scenario itself is replaced on each change.
    std::optional<FileLock> lock(std::in_place, path + ".lock");
    if (!lock->locked()) {
        std::cerr << "fake adb: cannot lock " << path << ".lock\n";
        return 99;
    }
    {
        // Logged before the scenario is read, so a call is recorded even if the scenario turns out
        // bad. The block closes the file while the lock is held.
        std::ofstream log(log_path ? std::string(log_path) : path + ".log",
                          std::ios::app | std::ios::binary);
        // One line per call: the serial or "-", then each argument after a tab.
        log << (serial ? escape(*serial) : "-");
        for (const std::string& argument : arguments) {
            log << '\t' << escape(argument);
        }
        log << '\n';
    }
    Scenario scenario;
    // Catches what stoi and stoul throw for text that is no number or is out of range.
    try {
        scenario = read_scenario(path);
    } catch (const std::exception& error) {
        std::cerr << "fake adb: bad number in scenario: " << error.what() << '\n';
        return 98;
    }
    bool changed = false;
    const Reply reply = respond(scenario, arguments, serial, changed);
    if (changed) {
        write_scenario(path, scenario);
    }
    // Unlocked before the sleep, so that a slow answer does not hold up calls made at the same
    // time.
    lock.reset();

    std::this_thread::sleep_for(std::chrono::milliseconds(reply.delay_ms));
#ifdef _WIN32
    // The scenario says every byte, line ends included ("crlf" asks for CR LF), as on Linux.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::cout << reply.standard_output << std::flush;
    std::cerr << reply.standard_error << std::flush;
    return reply.exit_code;
}

/*
 * Runs a child process and collects its exit code and both outputs. run_child opens the null input
 * and two pipes, limits inheritance to the child's three handles, and starts the process with its
 * own copy of the environment. It then closes its copies of the child's ends, reads both pipes
 * through drain, and waits for the exit. One lock covers everything from the first inheritable
 * handle to the closing of those copies, so children start one at a time but run and are read side
 * by side.
 */
#include "platform/process.hpp"

#include "platform/command_line.hpp"
#include "platform/win32/environment_block.hpp"
#include "platform/win32/wide_text.hpp"

#include <array>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <windows.h>

namespace platform {

namespace {

using win32::last_error_text;

// Sole owner of a Windows handle. Null and INVALID_HANDLE_VALUE both count as empty, since the API
// uses either one to report failure.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        // The source is emptied before reset runs, so moving an object onto itself closes nothing
        // and puts the handle back.
        reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ~Handle() { reset(); }

    HANDLE get() const { return handle_; }
    void reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

struct Pipe {
    Handle read_end;
    Handle write_end; // inheritable: the child's end
};

// The child's ends are inheritable from their creation until the child holds them. The handle list
// keeps them from children that other threads start meanwhile; Wine does not honour that list, so
// the whole span is also taken under one lock. Only the start is serialised, never the reading.
std::mutex& child_start_lock() {
    static std::mutex lock;
    return lock;
}

tl::expected<Pipe, std::string> make_pipe() {
    // CreatePipe applies one inheritance setting to both ends, so both start inheritable and the
    // read end is taken back below.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, &inheritable, 0)) {
        return tl::unexpected(last_error_text());
    }
    // Ownership passes to the Pipe before the next call that can fail, so the early return closes
    // both ends.
    Pipe pipe{Handle(read_end), Handle(write_end)};
    if (!::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0)) {
        return tl::unexpected(last_error_text());
    }
    return pipe;
}

// Reading NUL gives end of file at once, so a child that reads its input does not wait for it.
tl::expected<Handle, std::string> open_null_input() {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        return tl::unexpected(last_error_text());
    }
    return Handle(input);
}

// Names the only handles a new process may inherit. The attribute list keeps a pointer to handles_
// instead of a copy, so the array must stay in place until the list is deleted; this is why it is
// a member and the class cannot be copied.
class HandleList {
public:
    HandleList() = default;
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;
    ~HandleList() {
        if (initialised_) {
            ::DeleteProcThreadAttributeList(list());
        }
    }

    tl::expected<void, std::string> prepare(std::array<HANDLE, 3> handles) {
        handles_ = handles;
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        // The call above is expected to fail: it only reports how many bytes the list needs, and
        // the second call builds the list in that storage.
        storage_.resize(size);
        if (!::InitializeProcThreadAttributeList(list(), 1, 0, &size)) {
            return tl::unexpected(last_error_text());
        }
        // Set before the update, so that the destructor also deletes a list whose update failed.
        initialised_ = true;
        if (!::UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         handles_.data(), sizeof(HANDLE) * handles_.size(), nullptr,
                                         nullptr)) {
            return tl::unexpected(last_error_text());
        }
        return {};
    }

    LPPROC_THREAD_ATTRIBUTE_LIST list() {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    }

private:
    std::array<HANDLE, 3> handles_{};
    std::string storage_;
    bool initialised_ = false;
};

// Reads one pipe to its end; a broken pipe is the end.
tl::expected<void, std::string> read_to_end(HANDLE pipe, std::string& target) {
    std::array<char, 65536> buffer{};
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE) {
                return {};
            }
            return tl::unexpected(win32::error_text(error));
        }
        target.append(buffer.data(), count);
    }
}

// Both outputs at the same time, so that a child filling one of them never blocks: standard error
// on a thread of its own, standard output on this one.
tl::expected<void, std::string> drain(Handle& output, Handle& error, ChildOutput& result) {
    // The reader thread writes error_read and result.standard_error, so neither may be touched
    // here before the join.
    tl::expected<void, std::string> error_read;
    std::thread error_reader;
    try {
        error_reader =
            std::thread([&] { error_read = read_to_end(error.get(), result.standard_error); });
    } catch (const std::system_error& failure) {
        // Closing our ends lets the child's writes fail instead of waiting for a reader.
        output.reset();
        error.reset();
        return tl::unexpected(std::string(failure.what()));
    }
    auto output_read = read_to_end(output.get(), result.standard_output);
    error_reader.join();
    // When both reads fail, the error from standard output is the one reported.
    if (!output_read) {
        return output_read;
    }
    return error_read;
}

} // namespace

tl::expected<ChildOutput, std::string> run_child(const ChildRequest& request) {
    // environment_block takes the environment lock while this one is held. The environment
    // functions never take this one, so the two cannot wait for each other.
    std::unique_lock start_guard(child_start_lock());
    auto input = open_null_input();
    if (!input) {
        return tl::unexpected(input.error());
    }
    auto output_pipe = make_pipe();
    if (!output_pipe) {
        return tl::unexpected(output_pipe.error());
    }
    auto error_pipe = make_pipe();
    if (!error_pipe) {
        return tl::unexpected(error_pipe.error());
    }
    HandleList inherited;
    if (auto prepared = inherited.prepare(
            {input->get(), output_pipe->write_end.get(), error_pipe->write_end.get()});
        !prepared) {
        return tl::unexpected(prepared.error());
    }

    STARTUPINFOEXW startup{};
    // The size of the extended structure goes with EXTENDED_STARTUPINFO_PRESENT below; together
    // they make CreateProcessW look at the attribute list.
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input->get();
    startup.StartupInfo.hStdOutput = output_pipe->write_end.get();
    startup.StartupInfo.hStdError = error_pipe->write_end.get();
    startup.lpAttributeList = inherited.list();

    const std::wstring program = request.program.wstring();
    std::wstring command_line =
        win32::widen(windows_command_line(win32::narrow(program), request.arguments));
    // The block holds wide characters, hence CREATE_UNICODE_ENVIRONMENT, and must live until
    // CreateProcessW returns.
    std::wstring environment = win32::environment_block(request.android_serial);
    DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;
    if (request.no_window) {
        flags |= CREATE_NO_WINDOW;
    }
    PROCESS_INFORMATION started{};
    // The resolved path is given as the application name, so Windows does no search of its own.
    // The command line must be a writable buffer, as the call may change it. Inheritance has to be
    // TRUE even with a handle list, which only narrows it.
    if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                          environment.data(), nullptr, &startup.StartupInfo, &started)) {
        return tl::unexpected(last_error_text());
    }
    const Handle process(started.hProcess);
    ::CloseHandle(started.hThread);
    // Only the child may hold the write ends now, so the reads end when the child ends.
    input->reset();
    output_pipe->write_end.reset();
    error_pipe->write_end.reset();
    // Unlocking any earlier could let another child inherit a write end where the handle list is
    // not honoured, and the reads here would then last until that child ended too.
    start_guard.unlock();

    ChildOutput result;
    // Reading comes before waiting: a child blocked on a full pipe would never exit. A read error
    // is held back until the child has ended.
    const auto drained = drain(output_pipe->read_end, error_pipe->read_end, result);
    ::WaitForSingleObject(process.get(), INFINITE);
    // Asked only after the wait, because a running process reports STILL_ACTIVE (259) as its code.
    DWORD exit_code = 0;
    if (!::GetExitCodeProcess(process.get(), &exit_code)) {
        return tl::unexpected(last_error_text());
    }
    if (!drained) {
        return tl::unexpected(drained.error());
    }
    // Codes above the int range turn negative: 0xC0000005 becomes -1073741819.
    result.exit_code = static_cast<int>(exit_code);
    return result;
}

} // namespace platform

/*
 * Runs a child process to its end and collects its two outputs and exit code. run_child makes two
 * pipes, describes the child's descriptors and signals in a SpawnSetup, spawns it, closes its own
 * write ends, drains both pipes together and then waits for the child. FileDescriptor closes the
 * pipe ends on every early return. The calling thread blocks until both outputs are closed and the
 * child has ended.
 */
#include "platform/process.hpp"

#include "platform/posix/environment_lock.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::string error_text(int error) {
    return std::system_category().message(error);
}

// Sole owner of a descriptor, closing it at the end of its life; -1 means it holds none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        // The source is emptied before the old descriptor is closed, so assigning an object to
        // itself keeps its descriptor.
        reset(other.release());
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }
    void reset(int descriptor = -1) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = descriptor;
    }

private:
    int descriptor_ = -1;
};

struct Pipe {
    FileDescriptor read_end;
    FileDescriptor write_end;
};

// Close-on-exec from the start: a child started by another thread at the same moment must not
// inherit this pipe, or our reads would wait for that child too.
tl::expected<Pipe, std::string> make_pipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return tl::unexpected(error_text(errno));
    }
    return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

// Owns the spawn settings, which need exactly one destroy call each, hence no copies. It must
// outlive the posix_spawn call that reads them.
class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        ::posix_spawnattr_destroy(&attributes_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Standard input from /dev/null, the two outputs into the pipes, and a clean signal state:
    // the GUI library blocks signals in its threads, and a child must not inherit that.
    int prepare(int output, int error) {
        sigset_t empty;
        sigset_t all;
        sigemptyset(&empty);
        sigfillset(&all);
        // These functions return the error number instead of setting errno; after the first
        // failure the remaining steps are skipped and that number is returned.
        int result =
            ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (result == 0) {
            // The copies made by dup2 lack close-on-exec, so the child keeps them as its outputs
            // while the original pipe ends close when the program starts.
            result = ::posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO);
        }
        if (result == 0) {
            result = ::posix_spawn_file_actions_adddup2(&actions_, error, STDERR_FILENO);
        }
        if (result == 0) {
            result = ::posix_spawnattr_setsigmask(&attributes_, &empty);
        }
        if (result == 0) {
            // An ignored signal stays ignored in a new program, so without this a child would
            // inherit the SIGPIPE setting that setup_logger makes.
            result = ::posix_spawnattr_setsigdefault(&attributes_, &all);
        }
        if (result == 0) {
            // The mask and the default set take effect only with these flags.
            result = ::posix_spawnattr_setflags(&attributes_,
                                                POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        }
        return result;
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
};

// Builds the null-terminated pointer array that posix_spawn expects. The pointers lead into the
// given strings, which must not be changed, moved or destroyed while the array is in use.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Reads both pipes to their end together, so that a child filling one of them never blocks.
tl::expected<void, std::string> drain(FileDescriptor& output, FileDescriptor& error,
                                      ChildOutput& result) {
    // Both arrays use the same index: 0 for standard output, 1 for standard error.
    std::array<pollfd, 2> watched{pollfd{output.get(), POLLIN, 0}, pollfd{error.get(), POLLIN, 0}};
    std::array<std::string*, 2> targets{&result.standard_output, &result.standard_error};
    std::array<char, 65536> buffer{};
    int open_count = 2;
    while (open_count > 0) {
        // A timeout of -1 waits without limit, so a silent child is waited for as long as it keeps
        // a pipe open.
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return tl::unexpected(error_text(errno));
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            // poll skips a negative descriptor and clears its events, so a finished pipe stays
            // out.
            if (watched[i].fd < 0 || watched[i].revents == 0) {
                continue;
            }
            // Tried for any event, not just POLLIN: a hang-up without data shows as a count of 0.
            // After an interrupted read the pipe stays watched and the next round tries again.
            const ssize_t count = ::read(watched[i].fd, buffer.data(), buffer.size());
            if (count > 0) {
                targets[i]->append(buffer.data(), static_cast<std::size_t>(count));
            } else if (count == 0) {
                // Every write end is closed, so the pipe is at its end; the loop stops when both
                // are.
                watched[i].fd = -1;
                --open_count;
            } else if (errno != EINTR) {
                return tl::unexpected(error_text(errno));
            }
        }
    }
    return {};
}

// A child killed by a signal has failed, so it gets a non-zero code as a shell would give it.
tl::expected<int, std::string> wait_for(pid_t child) {
    int status = 0;
    // Without extra options waitpid reports only a child that has ended, so one that did not exit
    // by itself was ended by a signal.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return tl::unexpected(error_text(errno));
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // SIGKILL, number 9, gives 137.
    return 128 + WTERMSIG(status);
}

} // namespace

// An error means that the child could not be started, read or waited for; a child that ends with a
// non-zero code is still a result, and the caller has to look at exit_code.
tl::expected<ChildOutput, std::string> run_child(const ChildRequest& request) {
    auto output_pipe = make_pipe();
    if (!output_pipe) {
        return tl::unexpected(output_pipe.error());
    }
    auto error_pipe = make_pipe();
    if (!error_pipe) {
        return tl::unexpected(error_pipe.error());
    }
    SpawnSetup setup;
    if (const int result = setup.prepare(output_pipe->write_end.get(), error_pipe->write_end.get());
        result != 0) {
        return tl::unexpected(error_text(result));
    }

    // By convention the first argument is the program itself.
    std::vector<std::string> arguments{request.program.string()};
    arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> environment = posix::environment_snapshot(request.android_serial);
    // Taken only once both lists are complete, since adding a string could move the others and
    // leave the pointers dangling.
    std::vector<char*> argument_pointers = pointers_to(arguments);
    std::vector<char*> environment_pointers = pointers_to(environment);

    pid_t child = 0;
    // The path is used as given, without a search through PATH.
    if (const int result =
            ::posix_spawn(&child, request.program.c_str(), setup.actions(), setup.attributes(),
                          argument_pointers.data(), environment_pointers.data());
        result != 0) {
        return tl::unexpected(error_text(result));
    }
    // Must come before drain: while this process holds a write end, the read end never reports its
    // end and drain would wait forever.
    output_pipe->write_end.reset();
    error_pipe->write_end.reset();

    ChildOutput result;
    const auto drained = drain(output_pipe->read_end, error_pipe->read_end, result);
    // Reap the child even when reading failed, so that no zombie is left behind.
    output_pipe->read_end.reset();
    // Closed before waiting: if reading stopped early, a child still writing gets a broken pipe
    // instead of blocking on a full one while this side waits for it.
    error_pipe->read_end.reset();
    const auto exit_code = wait_for(child);
    // A read error takes precedence, and the partial output is dropped with it.
    if (!drained) {
        return tl::unexpected(drained.error());
    }
    if (!exit_code) {
        return tl::unexpected(exit_code.error());
    }
    result.exit_code = *exit_code;
    return result;
}

} // namespace platform

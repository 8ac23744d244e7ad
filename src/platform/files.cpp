#include "platform/files.hpp"

#include <utility>

namespace platform {

// Moving and ending are the same on every system; only closing the handle differs.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

File::~File() {
    close();
}

} // namespace platform

/*
 * Saves each variable's value before changing it, and writes the saved values back in the
 * destructor.
 */
#include "support/scoped_environment.hpp"

#include "platform/process.hpp"

namespace test_support {

ScopedEnvironment::~ScopedEnvironment() {
    // Newest first: after A is set to 1 and then to 2, the value from before both changes is
    // written last, so that one stays.
    for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry) {
        if (entry->second) {
            platform::set_environment_variable(entry->first, *entry->second);
        } else {
            platform::unset_environment_variable(entry->first);
        }
    }
}

void ScopedEnvironment::remember(const std::string& name) {
    saved_.emplace_back(name, platform::environment_variable(name));
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
    remember(name);
    platform::set_environment_variable(name, value);
}

void ScopedEnvironment::unset(const std::string& name) {
    remember(name);
    platform::unset_environment_variable(name);
}

} // namespace test_support

#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <tl/expected.hpp>

// Lets GoogleTest show an expected value or its error rather than its bytes.
namespace tl {
template <class T, class E> void PrintTo(const expected<T, E>& value, std::ostream* out) {
    if (value) {
        *out << "value " << testing::PrintToString(*value);
    } else {
        *out << "error " << testing::PrintToString(value.error());
    }
}
} // namespace tl

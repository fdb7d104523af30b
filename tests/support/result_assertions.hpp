#pragma once

#include "platform/base/result.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorlane::testing {

// For ASSERT_TRUE: passes on a success, and a failure's message shows in the report.
template <class T>
auto succeeded(const platform::base::Result<T>& result) -> ::testing::AssertionResult {
    if (result) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << result.error();
}

// A failure's message, none on a success: for comparing with the text expected.
template <class T> std::optional<std::string> error_of(const platform::base::Result<T>& result) {
    if (result) {
        return std::nullopt;
    }
    return result.error();
}

} // namespace vorlane::testing

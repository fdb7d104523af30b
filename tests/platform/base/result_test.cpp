#include "platform/base/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace platform::base {
namespace {

TEST(Result, AValueOrAMessageNeverBoth) {
    auto value = Result<std::unique_ptr<int>>::success(std::make_unique<int>(7));
    ASSERT_TRUE(value);
    std::unique_ptr<int> taken = std::move(value.value());
    EXPECT_EQ(*taken, 7);

    const auto failed = Result<std::string>::failure("no text");
    EXPECT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), "no text");
    // A text value is a value, not a message, even where the two types are the same.
    const auto text = Result<std::string>::success("some text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text.value(), "some text");
}

TEST(Result, WithoutAValueItSaysOnlyWhetherItWorked) {
    EXPECT_TRUE(Result<>::success());
    const Result<> failed = Result<>::failure("the host's stream failed");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), "the host's stream failed");
}

} // namespace
} // namespace platform::base

// A preset copied from an instance stays on the clipboard for other programs while the instance
// lives, and nothing of ours keeps running once the last instance is gone.

#include "src/lib/vorlane_plugin.hpp"
#include "src/presets/write_preset_text.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/result_assertions.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace vorlane {
namespace {

std::size_t thread_count() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

std::string clipboard_seen_by_another_program() {
    return testing::run_process({"xclip", "-o", "-selection", "clipboard"}).out;
}

TEST(InstanceClipboard, CopiedPresetOutlivesTheCopyCallWhileTheInstanceLives) {
    testing::Xvfb x;
    ASSERT_TRUE(x.running()) << x.error();
    const std::size_t threads_before = thread_count();

    auto instance = std::make_unique<VorlanePlugin>();
    EXPECT_EQ(thread_count(), threads_before) << "an instance that never copies starts nothing";
    ASSERT_TRUE(testing::succeeded(write_preset_text(*instance->synth().params)));
    EXPECT_EQ(clipboard_seen_by_another_program().rfind("vorlane-preset v1\n", 0), 0u);

    instance.reset();
    EXPECT_EQ(thread_count(), threads_before);
}

} // namespace
} // namespace vorlane

/*
 * Loads the probe module as a plug-in host would, drives it through its four exported functions
 * and counts threads to show that `probe_deinit` leaves none behind.
 */
#include "tests/platform/clipboard/thread_count.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using vorlane::testing::thread_count;

// `F` is a plain function type, so `bool(const char*)` yields a matching pointer. Nothing checks
// it against the real signature, and a missing name gives null.
template <class F> F* symbol(void* module, const char* name) {
    return reinterpret_cast<F*>(dlsym(module, name));
}

// The host's order: load, create, copy, destroy (or not), deinit, unload. Nothing of the module
// may run after deinit, so the unload is safe and leaves no thread behind.
TEST(ClipboardModule, UnloadsCleanAfterDeinit) {
    const vorlane::testing::Xvfb xvfb;
    ASSERT_TRUE(xvfb.running()) << xvfb.error();
    const std::size_t idle = thread_count();
    for (const bool destroy_before_deinit : {true, false}) {
        void* module = dlopen(CLIPBOARD_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto* create = symbol<void*()>(module, "probe_create_instance");
        auto* destroy = symbol<void(void*)>(module, "probe_destroy_instance");
        auto* copy = symbol<bool(const char*)>(module, "probe_copy");
        auto* deinit = symbol<void()>(module, "probe_deinit");
        ASSERT_TRUE(create && destroy && copy && deinit);

        void* instance = create();
        ASSERT_TRUE(copy("from the module"));
        EXPECT_EQ(vorlane::testing::run_process({"xclip", "-o", "-selection", "clipboard"}).out,
                  "from the module");
        if (destroy_before_deinit)
            destroy(instance);
        deinit();
        // Counted before `dlclose`, because a thread still running module code would crash once
        // that code is unmapped.
        EXPECT_EQ(thread_count(), idle) << destroy_before_deinit;
        // The late destroy releases a lease after shutdown, yet must precede `dlclose`, since the
        // function lives in the module.
        if (!destroy_before_deinit)
            destroy(instance);
        EXPECT_EQ(dlclose(module), 0);
    }
}

} // namespace

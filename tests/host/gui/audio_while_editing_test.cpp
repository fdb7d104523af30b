// The audio thread never waits for the editor: a render made while the editor opens, is dragged
// and closes sounds exactly like a render that gets the same values as host events, each at the
// block the host was told of it or the next.

#include "tests/host/gui/clap_gui_host.hpp"
#include "tests/host/gui/editor_layout.hpp"
#include "tests/support/x_test_host.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace vorlane::e2e {
namespace {

using namespace std::chrono_literals;
using platform::gui::test::TestHost;

constexpr std::uint32_t block = 256;
constexpr std::size_t block_count = 360; // about 1.9 s at 48 kHz, played in real time
constexpr double rate = 48000;

// A new note every eight blocks, so that edits to how notes start are heard.
std::vector<ClapGuiHost::InEvent> notes_of(std::size_t b) {
    if (b % 8 != 0) {
        return {};
    }
    return {ClapGuiHost::note_on(static_cast<std::int16_t>(48 + (b / 8) % 12))};
}

struct Timed {
    std::size_t block;
    HostEdit edit;
};

// Every block of a render, with the value edits fed at their blocks (shifted by their lags).
std::vector<std::vector<float>> render(const std::vector<Timed>& sets,
                                       const std::vector<int>& lags) {
    ClapGuiHost host;
    EXPECT_TRUE(host.activate(rate, block));
    std::vector<std::vector<float>> out;
    for (std::size_t b = 0; b < block_count; ++b) {
        auto in = notes_of(b);
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (sets[i].block + static_cast<std::size_t>(lags[i]) == b) {
                in.push_back(ClapGuiHost::value(sets[i].edit.id, sets[i].edit.value));
            }
        }
        out.push_back(host.process(block, in));
    }
    return out;
}

std::size_t first_difference(const std::vector<std::vector<float>>& a,
                             const std::vector<std::vector<float>>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return i;
        }
    }
    return a.size();
}

TEST(AudioWhileEditing, RenderMatchesTheEditsAppliedAtTheirBlocks) {
    testing::Xvfb xvfb;
    if (!xvfb.running()) {
        GTEST_SKIP() << "no Xvfb: " << xvfb.error();
    }
    const auto knob = find_knob();
    ASSERT_TRUE(knob.has_value());
    TestHost x(1600, 1000);
    ClapGuiHost host;
    ASSERT_TRUE(host.activate(rate, block));

    // Audio thread: blocks in real time; each output event is stamped with its block.
    std::vector<std::vector<float>> played(block_count);
    std::vector<Timed> sets;
    std::atomic<std::size_t> blocks_done{0};
    std::thread audio([&] {
        auto next = std::chrono::steady_clock::now();
        std::size_t seen = 0;
        for (std::size_t b = 0; b < block_count; ++b) {
            played[b] = host.process(block, notes_of(b));
            const auto edits = host.journal.edits();
            for (; seen < edits.size(); ++seen) {
                if (edits[seen].kind == EditKind::Set) {
                    sets.push_back({b, edits[seen]});
                }
            }
            blocks_done = b + 1;
            next += std::chrono::microseconds(block * 1'000'000 / static_cast<int>(rate));
            std::this_thread::sleep_until(next);
        }
    });

    // Main thread: open, drag the knob, close, while the audio goes on.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(host.open(x.parent()));
    x.move(static_cast<int>(knob->at.x), static_cast<int>(knob->at.y));
    x.press(1);
    for (int i = 1; i <= 8; ++i) {
        x.move(static_cast<int>(knob->at.x), static_cast<int>(knob->at.y) - 8 * i);
        x.sync();
        std::this_thread::sleep_for(15ms);
    }
    host.close(); // during the drag: its End must still reach the host
    x.release(1);
    audio.join();
    EXPECT_EQ(x.errors_received(), 0);
    ASSERT_FALSE(sets.empty()) << "the drag sent no values";
    EXPECT_EQ(gesture_steps(host.journal.edits(), knob->param_id).back(), 'E');

    // A value reported after block e was stored before e began (the host then gets it at e) or
    // while e was rendering (then at e + 1). Which one, value by value: a depth-first search
    // that drops a choice as soon as the blocks no later value can reach differ.
    // The edits are heard: without them the render differs.
    std::vector<int> lags(sets.size(), static_cast<int>(block_count));
    ASSERT_LT(first_difference(render(sets, lags), played), block_count);
    lags.assign(sets.size(), 0);
    const std::function<bool(std::size_t)> choose = [&](std::size_t i) {
        const std::size_t reach = i < sets.size() ? sets[i].block : block_count;
        if (first_difference(render(sets, lags), played) < reach) {
            return false;
        }
        if (i == sets.size()) {
            return true;
        }
        for (const int lag : {0, 1}) {
            lags[i] = lag;
            if (choose(i + 1)) {
                return true;
            }
        }
        lags[i] = 0;
        return false;
    };
    EXPECT_TRUE(choose(0)) << sets.size() << " values, none placed within one block";
}

} // namespace
} // namespace vorlane::e2e

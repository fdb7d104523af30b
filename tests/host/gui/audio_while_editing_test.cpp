// The audio thread never waits for the editor: a render made while the editor opens, is dragged
// and closes sounds exactly like a render that gets the same values as host events, each within
// a block of the block after which the host was told of it.

#include "tests/host/gui/clap_gui_host.hpp"
#include "tests/host/gui/editor_layout.hpp"
#include "tests/support/x_test_host.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace vorlane::e2e {
namespace {

using namespace std::chrono_literals;
using platform::gui::test::TestHost;

constexpr std::uint32_t block = 256;
constexpr double rate = 48000;
// The audio plays in real time until the editing is over and this many blocks after it, so a
// loaded machine that opens the editor late still has its edits inside the render.
constexpr std::size_t tail_blocks = 40;
constexpr std::size_t max_blocks = 4000; // about 21 s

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

// Every sample of a render of `block_count` blocks' left channel, with the first `placed.size()`
// value edits fed as host events at their samples.
std::vector<float> render(std::size_t block_count, const std::vector<Timed>& sets,
                          const std::vector<std::size_t>& placed) {
    ClapGuiHost host;
    EXPECT_TRUE(host.activate(rate, block));
    std::vector<float> out;
    out.reserve(block_count * block);
    for (std::size_t b = 0; b < block_count; ++b) {
        auto in = notes_of(b);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (placed[i] / block == b) {
                const auto time = static_cast<std::uint32_t>(placed[i] % block);
                in.push_back(ClapGuiHost::value(sets[i].edit.id, sets[i].edit.value, time));
            }
        }
        std::stable_sort(in.begin(), in.end(), [](const auto& x, const auto& y) {
            return x.header.time < y.header.time;
        });
        const auto played = host.process(block, in);
        out.insert(out.end(), played.begin(), played.end());
    }
    return out;
}

std::size_t first_difference(const std::vector<float>& a, const std::vector<float>& b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
}

TEST(AudioWhileEditing, RenderMatchesTheEditsAppliedAtTheirBlocks) {
    testing::Xvfb xvfb;
    if (!xvfb.running()) {
        GTEST_SKIP() << "no Xvfb: " << xvfb.error();
    }
    // The output gain acts on the very sample it changes at, which places each value exactly.
    const auto knob = find_knob("Gain");
    ASSERT_TRUE(knob.has_value());
    TestHost x(1600, 1000);
    ClapGuiHost host;
    ASSERT_TRUE(host.activate(rate, block));

    // Audio thread: blocks in real time; each output event is stamped with its block.
    std::vector<std::vector<float>> played;
    played.reserve(max_blocks);
    std::vector<Timed> sets;
    std::atomic<bool> editing_over{false};
    std::thread audio([&] {
        auto next = std::chrono::steady_clock::now();
        std::size_t seen = 0;
        std::size_t last = max_blocks;
        for (std::size_t b = 0; b < last; ++b) {
            if (last == max_blocks && editing_over) {
                last = std::min(max_blocks, b + tail_blocks);
            }
            played.push_back(host.process(block, notes_of(b)));
            const auto edits = host.journal.edits();
            for (; seen < edits.size(); ++seen) {
                if (edits[seen].kind == EditKind::Set) {
                    sets.push_back({b, edits[seen]});
                }
            }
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
    // A loaded machine's window thread can lag the injected pointer: close only once the drag
    // has reached the host, so the close comes during the drag and not before the press was seen.
    platform::gui::test::eventually(
        [&] {
            const std::string steps = gesture_steps(host.journal.edits(), knob->param_id);
            return steps.find('S') != std::string::npos;
        },
        10s);
    host.close(); // during the drag: its End must still reach the host
    x.release(1);
    editing_over = true;
    audio.join();
    const std::size_t block_count = played.size();
    ASSERT_LT(block_count, max_blocks) << "the editing outlasted the render";
    const std::size_t sample_count = block_count * block;
    EXPECT_EQ(x.errors_received(), 0);
    ASSERT_FALSE(sets.empty()) << "the drag sent no values";
    EXPECT_EQ(gesture_steps(host.journal.edits(), knob->param_id).back(), 'E');

    // The editor stores a value and then queues it; the queue is drained at the end of each
    // block. A value reported after block e was therefore stored while e - 1 was rendering (after
    // its drain), between the blocks, or while e was rendering: it takes effect at some sample
    // from the start of e - 1 to the start of e + 1. Each value is placed where the render first
    // differs (or a few samples before, where its first effect is inaudible), and the search
    // backs off when a later difference cannot be explained.
    std::vector<float> live;
    for (const auto& b : played) {
        live.insert(live.end(), b.begin(), b.end());
    }
    // The edits are heard: without them the render differs.
    ASSERT_LT(first_difference(render(block_count, sets, {}), live), sample_count);
    std::vector<std::size_t> placed;
    const std::function<bool()> place_next = [&] {
        const std::size_t differs = first_difference(render(block_count, sets, placed), live);
        const std::size_t i = placed.size();
        if (i == sets.size()) {
            return differs == sample_count;
        }
        const std::size_t earliest = (std::max<std::size_t>(sets[i].block, 1) - 1) * block;
        const std::size_t latest = std::min((sets[i].block + 1) * block, sample_count - 1);
        if (differs < earliest) {
            return false;
        }
        std::vector<std::size_t> spots;
        if (differs <= latest) {
            for (std::size_t back = 0; back < 4 && differs >= earliest + back; ++back) {
                spots.push_back(differs - back);
            }
        }
        spots.push_back(earliest);
        spots.push_back(latest);
        for (const std::size_t s : spots) {
            placed.push_back(s);
            if (place_next()) {
                return true;
            }
            placed.pop_back();
        }
        return false;
    };
    EXPECT_TRUE(place_next()) << sets.size() << " values, not all placed within a block";
}

} // namespace
} // namespace vorlane::e2e

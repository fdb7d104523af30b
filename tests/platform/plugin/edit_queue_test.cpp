/*
 * Drives the path of editor changes at two levels. The first tests push raw begin, set and end
 * steps into an EditQueue and look at what pop returns, on one thread and then with a writer and a
 * reader running together. The last goes through EditorParamContext, which stores values in the
 * parameters and queues them as gestures. Edits that find the ring full wait in a backlog, and the
 * pushing side has to call retry_backlog before pop can return them.
 */
#include "platform/plugin/edit_queue.hpp"
#include "platform/plugin/editor_param_context.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/param_id.hpp"
#include "platform/plugin/toggle_parameter.hpp"
#include "tests/support/allocation_counter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace platform::plugin {
namespace {

constexpr QueuedEdit begin_of(std::uint32_t id) {
    return {id, EditStep::Begin, 0.0f};
}
constexpr QueuedEdit set_of(std::uint32_t id, float v) {
    return {id, EditStep::Set, v};
}
constexpr QueuedEdit end_of(std::uint32_t id) {
    return {id, EditStep::End, 0.0f};
}

// Pops until the ring is empty; edits still in the backlog are not returned.
std::vector<QueuedEdit> drain(EditQueue& queue) {
    std::vector<QueuedEdit> out;
    while (auto e = queue.pop()) {
        out.push_back(*e);
    }
    return out;
}

TEST(EditQueue, AFullRingKeepsGesturesBalancedInTheBacklogAndCoalescesSets) {
    EditQueue queue(4);
    for (std::size_t i = 0; i < EditQueue::capacity; ++i) {
        queue.push(set_of(9, 0.0f));
    }
    // The ring is already full of sets on 9, so these eight edits go to the backlog and end up as
    // four: both gestures on parameter 1 fold into begin, 0.3, end, and the set on 9 stays behind
    // them.
    for (const QueuedEdit& e : {begin_of(1), set_of(1, 0.1f), set_of(1, 0.2f), end_of(1),
                                begin_of(1), set_of(1, 0.3f), end_of(1), set_of(9, 0.5f)}) {
        queue.push(e);
    }
    EXPECT_EQ(queue.backlog_size(), 4u);
    EXPECT_EQ(drain(queue).size(), EditQueue::capacity);
    queue.retry_backlog();
    EXPECT_EQ(queue.backlog_size(), 0u);
    EXPECT_EQ(drain(queue),
              (std::vector{begin_of(1), set_of(1, 0.3f), end_of(1), set_of(9, 0.5f)}));
}

TEST(EditQueue, AReaderThreadSeesEveryParametersGesturesInOrderWithoutAllocating) {
    constexpr std::uint32_t params = 6;
    constexpr int gestures = 2000;
    constexpr int sets_per_gesture = 4;
    EditQueue queue(params);
    std::atomic<bool> backlog_used{false};
    std::atomic<bool> writer_done{false};

    std::thread writer([&] {
        for (int g = 0; g < gestures; ++g) {
            const std::uint32_t id = static_cast<std::uint32_t>(g) % params;
            queue.push(begin_of(id));
            for (int s = 1; s <= sets_per_gesture; ++s) {
                // Values rise through the whole run, so a stale or reordered set shows up; the
                // largest, 8000, is exact in a float.
                queue.push(set_of(id, static_cast<float>(g * sets_per_gesture + s)));
            }
            queue.push(end_of(id));
            if (queue.backlog_size() > 0) {
                backlog_used.store(true);
            }
        }
        // The last edits may still be waiting, so the writer retries until the reader has made
        // room for them.
        while (queue.backlog_size() > 0) {
            queue.retry_backlog();
            std::this_thread::yield();
        }
        writer_done.store(true);
    });

    struct Seen {
        bool open = false;
        int begins = 0, ends = 0;
        float last = -1.0f;
        bool in_order = true;
    };
    std::array<Seen, params> seen{};
    std::size_t reader_allocations = 0;
    std::thread reader([&] {
        // writer_done also ends the wait, so a ring that never fills fails the check below instead
        // of hanging the test.
        while (!backlog_used.load() && !writer_done.load()) {
            std::this_thread::yield(); // let the ring fill first
        }
        vorlane::testing::AllocationCounter counter;
        for (;;) {
            // Read before draining: if the writer had finished by then, this pass sees its last
            // edits. Read afterwards, edits pushed between the two would be missed.
            const bool done = writer_done.load();
            while (const auto e = queue.pop()) {
                Seen& s = seen[e->param_id];
                switch (e->step) {
                case EditStep::Begin:
                    s.in_order &= !s.open;
                    s.open = true;
                    ++s.begins;
                    break;
                case EditStep::Set:
                    s.in_order &= s.open && e->value > s.last;
                    s.last = e->value;
                    break;
                case EditStep::End:
                    s.in_order &= s.open;
                    s.open = false;
                    ++s.ends;
                    break;
                }
            }
            if (done) {
                break;
            }
        }
        reader_allocations = counter.allocations();
    });
    writer.join();
    reader.join();

    EXPECT_TRUE(backlog_used.load());
    EXPECT_EQ(reader_allocations, 0u);
    for (std::uint32_t id = 0; id < params; ++id) {
        const Seen& s = seen[id];
        EXPECT_TRUE(s.in_order) << id;
        EXPECT_FALSE(s.open) << id;
        // Gestures can merge in the backlog, so the number of begins varies between runs and only
        // their balance is checked.
        EXPECT_GE(s.begins, 1) << id;
        EXPECT_EQ(s.begins, s.ends) << id;
        // Finds the last gesture of this id: for id 2, 1999 - (1999 - 2) % 6 = 1994, whose final
        // set is 1995 * 4 = 7980.
        const int last_gesture = (gestures - 1) - (gestures - 1 - static_cast<int>(id)) % params;
        EXPECT_EQ(s.last, static_cast<float>((last_gesture + 1) * sets_per_gesture)) << id;
    }
}

class EditorContext : public ::testing::Test {
protected:
    FloatParameter level{"Level", 0.5f, FloatRange::linear(0.0f, 1.0f)};
    ToggleParameter on{"On", false};
    FloatParameter unlisted{"Unlisted", 0.0f, FloatRange::linear(0.0f, 1.0f)};
    // Declared after the parameters because members are built in order and the list refers to
    // them.
    EditorParamContext context{ParamList{{level, "level", ""}, {on, "on", ""}}, EditorApi::Vst3};
    const std::uint32_t level_id = param_id_of_text("level");
    const std::uint32_t on_id = param_id_of_text("on");
};

TEST_F(EditorContext, StoresAtOnceAndQueuesOnlyBalancedGestures) {
    context.begin_edit(level);
    // Nested begins are counted: one begin is queued, and only the second end closes the gesture.
    context.begin_edit(level); // a second control on the same parameter
    context.set_normalized(level, 0.25f);
    EXPECT_EQ(level.value(), 0.25f); // before the host has seen anything
    context.end_edit(level);
    context.set_normalized(level, 0.75f);
    context.end_edit(level);
    context.end_edit(level); // stray
    // A set outside a gesture gets its own begin and end, and queues the toggle's stored 1.0
    // rather than 0.8.
    context.set_normalized(on, 0.8f);
    // Not in the context's list: the value is stored but nothing is queued.
    context.set_normalized(unlisted, 0.5f);

    EXPECT_EQ(context.api(), EditorApi::Vst3);
    EXPECT_EQ(unlisted.value(), 0.5f);
    EXPECT_TRUE(on.value());
    EXPECT_EQ(drain(context.queue()),
              (std::vector{begin_of(level_id), set_of(level_id, 0.25f), set_of(level_id, 0.75f),
                           end_of(level_id), begin_of(on_id), set_of(on_id, 1.0f), end_of(on_id)}));
}

} // namespace
} // namespace platform::plugin

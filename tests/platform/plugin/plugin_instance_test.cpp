/*
 * Runs a PluginInstance around a FakePlugin and checks what reaches the plugin and the output
 * buffers. A host block is cut into pieces at parameter changes; the fake marks the output of each
 * piece with its number and records what it was given. Rendering needs a successful activate()
 * first. While the instance is inactive or busy, a block is written as silence and counted without
 * reaching the plugin. The counters filled on the audio side become log lines later, when
 * log_audio_reports runs.
 */
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/logger.hpp"
#include "platform/plugin/plugin_instance.hpp"
#include "tests/support/listed_input.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace platform::plugin {
namespace {

class OneParam final : public ParamRecord {
public:
    FloatParameter level = FloatParameter("Level", 0.5f, FloatRange::linear(0.0f, 1.0f))
                               .with_smoothing(SmoothingStyle::linear(10.0f));

    ParamList param_list() override { return {{ParamRef(level), "level", ""}}; }
    FieldMap save_fields() const override { return {}; }
    void load_fields(const FieldMap&) override {}
};

// What one process() call saw; level is the parameter's value during the call, with the changes
// due at the piece's start already applied.
struct Piece {
    std::uint32_t frames;
    std::size_t events;
    std::optional<double> tempo;
    float level;
};

// Writes each piece's number into every channel it is handed.
class FakePlugin final : public Plugin {
public:
    OneParam params;
    std::vector<Piece> pieces;
    // Atomic because the busy-lock test runs activate() on a second thread while the test thread
    // watches and releases it.
    std::atomic<bool> hold_activation{false};
    std::atomic<bool> in_activation{false};
    int resets = 0;
    int activations = 0;

    ParamRecord& param_record() override { return params; }
    bool activate(double) override {
        ++activations;
        in_activation = true;
        while (hold_activation) {
            std::this_thread::yield();
        }
        in_activation = false;
        return true;
    }
    void reset() override { ++resets; }
    ProcessStatus process(const ProcessBuffers& b, const ProcessContext& c) override {
        // Pieces so far plus one: the first call writes 1.0, so the output shows which call filled
        // each sample.
        const auto mark = static_cast<float>(pieces.size() + 1);
        for (float* ch : b.main_output) {
            std::fill_n(ch, b.frames, mark);
        }
        std::size_t events = 0;
        while (c.events.take_due(b.frames)) {
            ++events;
        }
        pieces.push_back({b.frames, events, c.tempo, params.level.value()});
        return ProcessStatus::KeepAlive;
    }
    std::unique_ptr<Editor> create_editor() override { return nullptr; }
};

class Instance : public ::testing::Test {
protected:
    // The instance owns the plugin; this pointer is kept for looking inside, and has to be
    // declared first because instance is built from it.
    FakePlugin* fake = new FakePlugin();
    PluginInstance instance{std::unique_ptr<Plugin>(fake)};
    // NaN start values make untouched samples visible, as NaN equals neither silence nor a piece
    // number.
    std::vector<float> left = std::vector<float>(64, NAN);
    std::vector<float> right = std::vector<float>(64, NAN);
    std::array<float*, 2> outputs{left.data(), right.data()};

    ProcessStatus run(std::uint32_t frames, std::span<const HostNoteEvent> events = {},
                      std::span<const HostParamChange> changes = {},
                      std::optional<double> tempo = std::nullopt) {
        vorlane::testing::ListedInput input(events, changes);
        return instance.process(HostBlock{frames, outputs, {}, tempo}, input);
    }
};

TEST_F(Instance, InactiveBlocksAreSilentCountedAndLoggedOnTheMainThread) {
    const std::vector<HostNoteEvent> note{
        {.timing = 0, .kind = HostEventKind::NoteOn, .key = 60, .value = 1.0f}};
    const std::vector<HostParamChange> change{{0, 0, 0.9f}};
    EXPECT_EQ(run(64, note, change), ProcessStatus::KeepAlive);
    EXPECT_TRUE(fake->pieces.empty());
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(right[63], 0.0f);
    EXPECT_EQ(fake->params.level.value(), 0.9f) << "automation still lands";
    EXPECT_EQ(instance.skipped_blocks(), 1u);

    instance.count_failed_call(); // as a wrapper's boundary guard does on the audio thread

    std::vector<std::string> logged;
    {
        ScopedLogSink sink([&](LogLevel, std::string_view target, std::string_view message) {
            logged.push_back(std::string(target) + ": " + std::string(message));
        });
        instance.log_audio_reports();
        // The first call used up the counts, so this one finds nothing to report.
        instance.log_audio_reports(); // reported once
    }
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0],
              "platform::plugin: 1 blocks written as silence: the instance was busy or inactive");
    EXPECT_EQ(logged[1], "platform::plugin: 1 host events dropped: their block could not render, "
                         "or they did not fit the room kept for them");
    EXPECT_EQ(logged[2],
              "platform::plugin: 1 audio-thread calls failed and were answered as errors");
}

TEST_F(Instance, ActivationSetsSmoothersUpAndRefusesImpossibleRates) {
    std::vector<std::string> logged;
    {
        ScopedLogSink sink([&](LogLevel, std::string_view, std::string_view message) {
            logged.emplace_back(message);
        });
        // 999 and 1536001 sit just outside the limits; the others are zero, negative or not
        // finite.
        for (const double bad : {0.0, -48000.0, double(NAN), double(INFINITY), 999.0, 1536001.0}) {
            EXPECT_FALSE(instance.activate(bad));
            EXPECT_FALSE(instance.is_active());
        }
    }
    EXPECT_EQ(logged.size(), 6u) << "one line per refusal";
    EXPECT_EQ(logged[4], "activation refused: sample rate 999 Hz is outside 1000..1536000 Hz");
    EXPECT_EQ(fake->activations, 0) << "the instrument saw a refused rate";
    // Set while inactive, so activation has to start the smoother at 0.8 rather than ramp from
    // 0.5.
    fake->params.level.set_plain(0.8f);
    ASSERT_TRUE(instance.activate(48000.0));
    EXPECT_EQ(fake->params.level.smoothed_value(), 0.8f) << "no ramp from the old value";
    instance.deactivate();
    EXPECT_FALSE(instance.is_active());
}

TEST_F(Instance, PiecesGetOffsetBuffersTheirChangesAndASaneTempo) {
    ASSERT_TRUE(instance.activate(48000.0));
    // Changes at frames 10 and 40 cut 64 frames into pieces of 10, 30 and 24. The note at 10
    // belongs to the piece that starts there.
    const std::vector<HostParamChange> changes{{10, 0, 0.75f}, {40, 0, 0.25f}};
    const std::vector<HostNoteEvent> note{
        {.timing = 10, .kind = HostEventKind::NoteOn, .key = 1, .value = 1.0f}};
    run(64, note, changes, NAN);
    ASSERT_EQ(fake->pieces.size(), 3u);
    EXPECT_EQ(fake->pieces[0].frames, 10u);
    EXPECT_EQ(fake->pieces[1].frames, 30u);
    EXPECT_EQ(fake->pieces[1].events, 1u);
    EXPECT_EQ(fake->pieces[1].level, 0.75f);
    EXPECT_EQ(fake->pieces[2].level, 0.25f);
    EXPECT_FALSE(fake->pieces[0].tempo) << "a tempo that is not finite counts as absent";
    // Sample 9 is the last of the first piece and 10 the first of the second, which shows that
    // each piece gets pointers moved to its own start.
    EXPECT_EQ(left[9], 1.0f);
    EXPECT_EQ(left[10], 2.0f);
    EXPECT_EQ(right[40], 3.0f);
    EXPECT_EQ(right[63], 3.0f);
    run(8, {}, {}, 133.0);
    EXPECT_EQ(fake->pieces.back().tempo, 133.0);
}

TEST_F(Instance, FlushWritesValuesOnlyAndRefusesWhatIsNotAValue) {
    ASSERT_TRUE(instance.activate(48000.0));
    EXPECT_TRUE(instance.apply_param_change(0, 1.0f));
    EXPECT_EQ(fake->params.level.value(), 1.0f);
    EXPECT_EQ(fake->params.level.smoothed_value(), 0.5f) << "smoother state is the audio thread's";
    EXPECT_FALSE(instance.apply_param_change(0, NAN));
    EXPECT_FALSE(instance.apply_param_change(1, 0.5f));
    EXPECT_EQ(fake->params.level.value(), 1.0f);
}

TEST_F(Instance, BusyLockNeverMakesTheAudioSideWait) {
    fake->hold_activation = true;
    std::thread main_thread([&] { instance.activate(48000.0); });
    // Waits until activation is inside the plugin and the instance is busy; otherwise the block
    // below could run before that.
    while (!fake->in_activation) {
        std::this_thread::yield();
    }
    // This block comes back as silence while activation is still held, and it does not become a
    // piece.
    run(64);
    EXPECT_EQ(left[5], 0.0f);
    EXPECT_EQ(instance.skipped_blocks(), 1u);
    EXPECT_FALSE(instance.reset());
    // Has to come before the join, as the plugin's activate() spins until the flag is cleared.
    fake->hold_activation = false;
    main_thread.join();
    EXPECT_TRUE(instance.reset());
    EXPECT_EQ(fake->resets, 1);
    run(64);
    EXPECT_EQ(fake->pieces.size(), 1u);
}

// Events are read where the host holds them: no number of them in one block runs out of room.
// Only those carried past a block's end need room of their own.
TEST_F(Instance, AnyNumberOfEventsReachTheirPiecesOnlyTheCarryIsBounded) {
    ASSERT_TRUE(instance.activate(48000.0));
    std::vector<HostNoteEvent> flood(100000, {.timing = 0, .kind = HostEventKind::PitchBend});
    flood.push_back({.timing = 0, .kind = HostEventKind::NoteOff});
    run(16, flood);
    ASSERT_EQ(fake->pieces.size(), 1u);
    // All events sit at frame 0 and no parameter change cuts the block, so one piece takes all
    // 100001.
    EXPECT_EQ(fake->pieces[0].events, flood.size());
    EXPECT_EQ(instance.dropped_events(), 0u);

    // Timing 16 lies just past a 16-frame block, whose frames are 0 to 15, so these events are
    // carried over. There is one more than the carry can hold, and that one is dropped and
    // counted.
    const std::vector<HostNoteEvent> late(PluginInstance::kCarryCapacity + 1,
                                          {.timing = 16, .kind = HostEventKind::NoteOff});
    run(16, late);
    EXPECT_EQ(instance.carried_events(), PluginInstance::kCarryCapacity);
    EXPECT_EQ(instance.dropped_events(), 1u);
}

} // namespace
} // namespace platform::plugin

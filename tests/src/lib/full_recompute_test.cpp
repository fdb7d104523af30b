// Every value the block loop, the voices and the effects keep from sample to sample is a cache
// of something they could compute anew. Rendering with every change group rebuilt and every
// held value forgotten on every sample must give the same output, bit for bit.

#include "tests/src/lib/preset_fixtures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlane::testing {
namespace {

constexpr double kRate = 48000.0;
constexpr std::uint8_t kModWheel = 1;

// Odd block sizes, so that events and changes fall at many offsets within a block.
constexpr std::array<std::uint32_t, 8> kBlockSizes{61, 256, 13, 512, 200, 1, 97, 384};

struct TimedScript {
    std::vector<HostNoteEvent> events;
    std::vector<HostParamChange> changes;
};

// What happens in block `b` (of `frames` samples): notes that overlap and steal, controllers,
// bend and pressure, and automation that lands inside the block.
TimedScript block_script(const SynthRunner& r, std::size_t b, std::uint32_t frames) {
    const std::uint32_t mid = frames / 2;
    TimedScript s;
    switch (b % 12) {
    case 0:
        s.events = {note_on(0, 48), note_on(mid, 55, 0.5f)};
        s.changes = {r.change("filter_cutoff", 0.35f, mid), r.change("strike_pos", 0.6f, 0)};
        break;
    case 2:
        s.events = {control(mid, kModWheel, 0.7f),
                    event_of(HostEventKind::PitchBend, frames - 1, 0.8f)};
        s.changes = {r.change("scan_rate", 0.4f, mid), r.change("mod_amt_2", 0.9f, 0)};
        break;
    case 4:
        s.events = {note_on(0, 60, 1.0f), note_on(mid, 64), note_on(mid, 67, 0.3f),
                    note_on(frames - 1, 72)};
        s.changes = {r.change("stiffness", 0.7f, mid), r.change("detune", 0.9f, frames - 1)};
        break;
    case 6:
        s.events = {note_off(0, 48), event_of(HostEventKind::ChannelPressure, mid, 0.6f)};
        s.changes = {r.change("fx_filter_cutoff", 0.2f, mid), r.change("fx_delay_time", 0.6f, 0),
                     r.change("fx_eq_mgain", 0.8f, mid), r.change("level_comp", 0.3f, mid)};
        break;
    case 8:
        s.events = {note_on(0, 43), note_on(0, 79), note_on(mid, 50), note_on(mid, 84)};
        s.changes = {r.change("fx_chorus_on", 0.0f, mid), r.change("filter_resonance", 0.7f, 0),
                     r.change("gain", 0.6f, mid)};
        break;
    case 10:
        s.events = {note_off(0, 60), note_off(mid, 64), note_off(mid, 55),
                    control(frames - 1, kModWheel, 0.1f)};
        s.changes = {r.change("lfo1_rate", 0.8f, mid), r.change("stereo_width", 0.5f, 0)};
        break;
    default:
        break;
    }
    return s;
}

void set_now(SynthRunner& r, std::string_view id, float normalized) {
    r.instance().params()[r.param_index(id)].param.set_normalized(normalized);
}

// Every effect switched on with a clear share of the mix, or every effect off.
void set_effects(SynthRunner& r, bool on) {
    if (!on) {
        switch_effects_off(r.params());
        return;
    }
    for (std::string_view id : {"fx_filter_on", "fx_dist_on", "fx_chorus_on", "fx_flanger_on",
                                "fx_delay_on", "fx_reverb_on", "fx_eq_on"}) {
        set_now(r, id, 1.0f);
    }
    for (std::string_view id : {"fx_filter_mix", "fx_dist_mix", "fx_chorus_mix", "fx_flanger_mix",
                                "fx_delay_mix", "fx_reverb_mix", "fx_eq_mix"}) {
        set_now(r, id, 0.5f);
    }
    set_now(r, "fx_eq_lgain", 0.7f);
}

std::vector<float> render(std::string_view preset, bool effects_on, bool full_recompute) {
    SynthRunner r(kRate, /*activate=*/false);
    load_factory_preset(r, preset);
    set_effects(r, effects_on);
    EXPECT_TRUE(r.activate(kRate));
    r.synth().full_recompute = full_recompute;
    std::vector<float> out;
    for (std::size_t b = 0; out.size() < 16000; ++b) {
        const std::uint32_t frames = kBlockSizes[b % kBlockSizes.size()];
        const TimedScript s = block_script(r, b, frames);
        r.render(frames, s.events, s.changes, 120.0);
        out.insert(out.end(), r.left().begin(), r.left().end());
        out.insert(out.end(), r.right().begin(), r.right().end());
    }
    return out;
}

// A spread of the bank: plucked, bowed, keys, bells, voices, noise, bass, percussion.
constexpr std::array<std::string_view, 8> kPresets{
    "plucked_bass", "bowed_cello",  "wurly_keys", "haunted_bell",
    "alien_choir",  "broken_radio", "acid_chain", "chain_kick",
};

TEST(FullRecompute, CachedRenderEqualsFullRecomputeBitForBit) {
    for (const std::string_view preset : kPresets) {
        for (const bool effects_on : {true, false}) {
            const std::vector<float> cached = render(preset, effects_on, false);
            const std::vector<float> full = render(preset, effects_on, true);
            ASSERT_EQ(cached.size(), full.size());
            ASSERT_GT(peak(cached), 1e-4f) << preset << ": the script must make sound";
            std::size_t first_difference = cached.size();
            for (std::size_t i = 0; i < cached.size(); ++i) {
                if (std::bit_cast<std::uint32_t>(cached[i]) !=
                    std::bit_cast<std::uint32_t>(full[i])) {
                    first_difference = i;
                    break;
                }
            }
            EXPECT_EQ(first_difference, cached.size())
                << preset << (effects_on ? " with" : " without") << " effects: sample "
                << first_difference << " differs";
        }
    }
}

} // namespace
} // namespace vorlane::testing

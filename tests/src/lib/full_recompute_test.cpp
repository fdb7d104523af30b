// Every value the block loop, the voices and the effects keep from sample to sample is a cache
// of something they could compute anew. Rendering with every change group rebuilt and every
// held value forgotten on every sample must give the same output, bit for bit.

#include "tests/src/lib/preset_fixtures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <span>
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

constexpr std::size_t kScriptValues = 16000; // left and right: about 0.17 s

constexpr double kLateChordS = 1.3;

// After the script, from `from` frames into the tail: every key released, then settings moved
// while only tails sound (voices releasing, the delay's repeats, the reverb), and a late chord
// on voices that have ended by then.
TimedScript tail_script(const SynthRunner& r, std::uint32_t from, std::uint32_t frames) {
    TimedScript s;
    const auto at = [&](double seconds, auto&& add) {
        const auto t = static_cast<std::uint32_t>(seconds * kRate);
        if (t >= from && t < from + frames) {
            add(t - from);
        }
    };
    at(0.0, [&](std::uint32_t t) {
        for (int key : {43, 48, 50, 55, 60, 64, 67, 72, 79, 84}) {
            s.events.push_back(note_off(t, key));
        }
    });
    at(0.5, [&](std::uint32_t t) {
        s.changes = {r.change("fx_delay_time", 0.3f, t), r.change("fx_reverb_size", 0.9f, t),
                     r.change("filter_cutoff", 0.6f, t), r.change("env1_rel", 0.4f, t)};
    });
    at(1.0, [&](std::uint32_t t) {
        s.changes = {r.change("strike_pos", 0.3f, t), r.change("stiffness", 0.4f, t),
                     r.change("detune", 0.2f, t), r.change("fx_delay_fb", 0.7f, t)};
    });
    at(kLateChordS, [&](std::uint32_t t) {
        s.events = {note_on(t, 60, 0.9f), note_on(t, 67, 0.6f)};
    });
    at(1.5, [&](std::uint32_t t) { s.events = {note_off(t, 60), note_off(t, 67)}; });
    return s;
}

struct Take {
    std::vector<float> out;
    std::size_t voices_before_late_chord = 0;
};

// The script, then `tail_s` seconds of tail.
Take render(std::string_view preset, bool effects_on, bool full_recompute, double tail_s = 0.0) {
    SynthRunner r(kRate, /*activate=*/false);
    load_factory_preset(r, preset);
    set_effects(r, effects_on);
    EXPECT_TRUE(r.activate(kRate));
    r.synth().full_recompute = full_recompute;
    Take take;
    const auto length = kScriptValues + 2 * static_cast<std::size_t>(tail_s * kRate);
    std::uint32_t tail_frames = 0;
    for (std::size_t b = 0; take.out.size() < length; ++b) {
        const std::uint32_t frames = kBlockSizes[b % kBlockSizes.size()];
        const bool in_tail = take.out.size() >= kScriptValues;
        const TimedScript s =
            in_tail ? tail_script(r, tail_frames, frames) : block_script(r, b, frames);
        if (in_tail && tail_frames < kLateChordS * kRate) {
            take.voices_before_late_chord = r.active_voices();
        }
        r.render(frames, s.events, s.changes, 120.0);
        take.out.insert(take.out.end(), r.left().begin(), r.left().end());
        take.out.insert(take.out.end(), r.right().begin(), r.right().end());
        tail_frames += in_tail ? frames : 0;
    }
    return take;
}

// The first value that differs in its bits, or the length.
std::size_t first_difference(const std::vector<float>& a, const std::vector<float>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) {
            return i;
        }
    }
    return a.size();
}

// A spread of the bank: plucked, bowed, keys, bells, voices, noise, bass, percussion.
constexpr std::array<std::string_view, 8> kPresets{
    "plucked_bass", "bowed_cello",  "wurly_keys", "haunted_bell",
    "alien_choir",  "broken_radio", "acid_chain", "chain_kick",
};

TEST(FullRecompute, CachedRenderEqualsFullRecomputeBitForBit) {
    for (const std::string_view preset : kPresets) {
        for (const bool effects_on : {true, false}) {
            const std::vector<float> cached = render(preset, effects_on, false).out;
            const std::vector<float> full = render(preset, effects_on, true).out;
            ASSERT_EQ(cached.size(), full.size());
            ASSERT_GT(peak(cached), 1e-4f) << preset << ": the script must make sound";
            const std::size_t at = first_difference(cached, full);
            EXPECT_EQ(at, cached.size()) << preset << (effects_on ? " with" : " without")
                                         << " effects: sample " << at << " differs";
        }
    }
}

// What shows only late: voices released into silence, the delay's repeats and the reverb's tail
// under moved settings, and voices taken again once they have ended. A glockenspiel, whose
// released notes ring for about a second, with every effect on.
TEST(FullRecompute, TailsEqualFullRecomputeBitForBit) {
    const Take cached = render("glock", true, false, 1.8);
    const Take full = render("glock", true, true, 1.8);
    ASSERT_EQ(cached.out.size(), full.out.size());
    EXPECT_EQ(cached.voices_before_late_chord, 0u) << "the released voices must have ended";
    EXPECT_GT(peak(std::span(cached.out).subspan(cached.out.size() - 4000)), 1e-4f)
        << "the tail must still sound at its end";
    const std::size_t at = first_difference(cached.out, full.out);
    EXPECT_EQ(at, cached.out.size())
        << "sample " << at << " of " << cached.out.size() << " differs";
}

} // namespace
} // namespace vorlane::testing

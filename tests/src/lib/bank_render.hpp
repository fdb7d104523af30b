#pragma once

#include "tests/src/lib/preset_fixtures.hpp"
#include "tests/support/synth_runner.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vorlane::testing {

// A factory sound as a musician pushes it: every effect on at mix 0.5, a chord with a late note,
// the wheel, a drive-position sweep and effect settings moved while it sounds, then the release.
// Left and right interleaved; blocks of uneven sizes.
inline std::vector<float> render_factory_sound(std::uint8_t row, std::uint32_t frames = 12000) {
    SynthRunner r(48000.0, false);
    load_preset(r, tamsel::factory_preset_with_default_routes(row), row);
    switch_every_effect_on(r.params(), 0.5f);
    r.activate(48000.0);
    std::vector<float> out;
    out.reserve(2 * frames);
    constexpr std::array<std::uint32_t, 5> blocks{256, 97, 512, 33, 300};
    std::uint32_t done = 0;
    for (std::size_t b = 0; done < frames; ++b) {
        const std::uint32_t n = std::min(blocks[b % blocks.size()], frames - done);
        std::vector<HostNoteEvent> events;
        std::vector<HostParamChange> changes;
        if (b == 0) {
            events = {note_on(0, 48, 0.8f), note_on(0, 55, 0.7f), note_on(40, 60, 0.9f)};
        } else if (b == 3) {
            events = {note_on(10, 67, 0.6f), control(20, 1, 0.7f)};
            changes = {r.change("drive_pos", 0.8f, 5), r.change("fx_filter_cutoff", 0.3f, 7)};
        } else if (b == 6) {
            changes = {r.change("drive_pos", 0.3f, 0), r.change("fx_dist_drive", 0.8f, 3),
                       r.change("fx_chorus_rate", 0.6f, 9)};
        } else if (b == 25) {
            events = {note_off(0, 48), note_off(0, 55), note_off(1, 60), note_off(2, 67)};
        }
        r.render(n, events, changes);
        for (std::uint32_t i = 0; i < n; ++i) {
            out.push_back(r.left()[i]);
            out.push_back(r.right()[i]);
        }
        done += n;
    }
    return out;
}

// The largest sample difference, in dB of full scale (-inf when equal).
inline double difference_db(const std::vector<float>& a, const std::vector<float>& b) {
    double worst = 0.0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        worst = std::max(worst, std::abs(static_cast<double>(a[i]) - static_cast<double>(b[i])));
    }
    return 20.0 * std::log10(worst);
}

} // namespace vorlane::testing

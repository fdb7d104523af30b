#include "tests/src/lib/preset_fixtures.hpp"
#include "tests/support/power_spectrum.hpp"
#include "tests/support/synth_runner.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

namespace vorlane {
namespace {

using testing::SynthRunner;

constexpr std::size_t kWindow = 8192; // at 48 kHz; four times as many samples at 192 kHz

// 170 ms of `key` held under the factory sound `id`, from 50 ms after the note-on, as the mono
// mix of the voices at `rate` (48 or 192 kHz).
std::vector<float> render_note(std::string_view id, int key, double rate) {
    const auto scale = static_cast<std::size_t>(rate / 48000.0);
    const std::size_t skip = 2400 * scale;
    const std::size_t length = kWindow * scale;
    SynthRunner r(rate, false);
    testing::load_factory_preset(r, id);
    testing::switch_effects_off(r.params());
    r.activate(rate);
    std::vector<float> mono;
    const auto block = static_cast<std::uint32_t>(480 * scale);
    const std::array on{testing::note_on(0, key, 0.8f)};
    for (bool first = true; mono.size() < skip + length; first = false) {
        r.render(block, first ? std::span<const testing::HostNoteEvent>(on)
                              : std::span<const testing::HostNoteEvent>());
        for (std::uint32_t i = 0; i < block; ++i) {
            mono.push_back(0.5f * (r.left()[i] + r.right()[i]));
        }
    }
    return {mono.begin() + static_cast<std::ptrdiff_t>(skip),
            mono.begin() + static_cast<std::ptrdiff_t>(skip + length)};
}

// Energy below 20 kHz that the 48 kHz render holds where the 192 kHz render of the same note has
// less than half as much, in dB of the latter's whole: what folded back past half the sample
// rate. (The renders' bins agree within a few tenths of a dB where both hold a partial.)
double alias_db(std::string_view id, int key) {
    const std::vector<double> low = testing::power_spectrum(render_note(id, key, 48000.0));
    const std::vector<double> high = testing::power_spectrum(render_note(id, key, 192000.0));
    // Equal durations give equal bins; a sine's bin power grows with the square of the length.
    const double to_low = 1.0 / 16.0;
    const auto top = static_cast<std::size_t>(20000.0 / (48000.0 / kWindow));
    double alias = 0.0;
    double note = 0.0;
    for (std::size_t k = 1; k < top; ++k) {
        note += high[k] * to_low;
        alias += std::fmax(0.0, low[k] - 2.0 * high[k] * to_low);
    }
    return 10.0 * std::log10(alias / note);
}

struct AliasCase {
    const char* id;
    int key;
    double below_db;
};

// The heads' harmonics past half the sample rate are taken out before they fold back.
TEST(ReadoutAlias, TopKeysKeepFoldedEnergyLow) {
    const AliasCase cases[] = {
        {"grand_hammer", 96, -40.0}, {"grand_hammer", 108, -30.0}, {"glass_lead", 96, -40.0},
        {"glass_lead", 108, -30.0},  {"init", 96, -40.0},          {"init", 108, -30.0},
        {"grand_hammer", 60, -45.0}, {"glass_lead", 60, -45.0},
    };
    for (const AliasCase& c : cases) {
        const double db = alias_db(c.id, c.key);
        EXPECT_LT(db, c.below_db) << c.id << " key " << c.key;
    }
}

} // namespace
} // namespace vorlane

/*
 * Derives the character tags from a preset's sound values by fixed thresholds, so the tags follow
 * when a sound is edited. Each tag has its own test, and a record can carry several or none.
 */
#include "tamsel/src/presets/preset_tags.hpp"

#include "tamsel/src/presets/factory_bank.hpp"

namespace tamsel {
namespace {

bool is_excited(const PresetRecord& r) {
    return r.drive_depth > 0.2f || r.bow_pressure > 0.0f;
}

bool has_lfo_route(const PresetRecord& r) {
    for (const PresetRoute& route : r.routes) {
        const auto source = static_cast<ModSource>(route.source);
        // The active test matters: the Init routes name Lfo1 as a source with no target, and these
        // must not count as movement.
        if (route.active() && (source == ModSource::Lfo1 || source == ModSource::Lfo2)) {
            return true;
        }
    }
    return false;
}

} // namespace

PresetTags tags_of_record(const PresetRecord& r) {
    const auto mode = static_cast<FilterMode>(r.filter_mode);
    // A lowpass cutoff between 1500 and 6000 gives neither Bright nor Dark.
    const bool lowpass = mode == FilterMode::Lowpass;
    // Excitation rules out Short and is required for Sustained.
    const bool excited = is_excited(r);
    PresetTags tags = 0;
    const auto set = [&tags](PresetTag tag, bool on) {
        if (on) {
            tags |= preset_tag_bit(tag);
        }
    };
    set(PresetTag::Bright, mode == FilterMode::Highpass || (lowpass && r.filter_cutoff >= 6000.0f));
    set(PresetTag::Dark, lowpass && r.filter_cutoff <= 1500.0f);
    set(PresetTag::Short, r.env1_sustain <= 0.05f && r.env1_release < 1.0f && !excited);
    set(PresetTag::Sustained, r.env1_sustain >= 0.5f && excited);
    set(PresetTag::Evolving, has_lfo_route(r) || r.env1_attack >= 0.3f);
    set(PresetTag::Wide,
        r.fx.reverb_mix >= 0.3f || r.fx.chorus_mix >= 0.2f || r.stereo_width >= 0.4f);
    return tags;
}

PresetTags preset_tags(std::uint8_t index) {
    return tags_of_record(factory_preset_record(index));
}

// An empty span returns initial unchanged.
PresetTags union_of_preset_tags(std::span<const std::uint8_t> indices, PresetTags initial) {
    for (const std::uint8_t index : indices) {
        initial |= preset_tags(index) & preset_tags_mask;
    }
    return initial;
}

} // namespace tamsel

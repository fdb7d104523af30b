#pragma once

#include "platform/plugin/param_setting_context.hpp"
#include "src/presets/preset_to_param_changes.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tests/support/recording_param_context.hpp"
#include "tests/support/synth_runner.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace vorlane::testing {

// A sound as the browser loads it, `row` its place in the bank (255: none); call before
// activating.
inline void load_preset(SynthRunner& r, const tamsel::PresetRecord& record,
                        std::uint8_t row = 255) {
    RecordingParamContext context;
    platform::plugin::apply_param_changes(context,
                                          preset_to_param_changes(record, r.params(), row));
}

// A factory sound by its id.
inline void load_factory_preset(SynthRunner& r, std::string_view id) {
    const auto index = tamsel::choice_table<tamsel::FactoryPresetChoice>().find_id(id);
    ASSERT_TRUE(index) << id;
    const auto row = static_cast<std::uint8_t>(*index);
    load_preset(r, tamsel::factory_preset_with_default_routes(row), row);
}

// The voices' own mix: the effects would smear what a test looks for over their tails.
inline void switch_effects_off(SynthParams& p) {
    for (auto* on : {&p.fx.filter.on, &p.fx.distortion.on, &p.fx.chorus.on, &p.fx.flanger.on,
                     &p.fx.delay.on, &p.fx.reverb.on, &p.fx.eq.on}) {
        on->set_value(false);
    }
}

// Every effect switched on at one mix.
inline void switch_every_effect_on(SynthParams& p, float mix) {
    auto& fx = p.fx;
    for (auto* on : {&fx.filter.on, &fx.distortion.on, &fx.chorus.on, &fx.flanger.on, &fx.delay.on,
                     &fx.reverb.on, &fx.eq.on}) {
        on->set_value(true);
    }
    for (auto* m : {&fx.filter.mix, &fx.distortion.mix, &fx.chorus.mix, &fx.flanger.mix,
                    &fx.delay.mix, &fx.reverb.mix, &fx.eq.mix}) {
        m->set_plain(mix);
    }
}

} // namespace vorlane::testing

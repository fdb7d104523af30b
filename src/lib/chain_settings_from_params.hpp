#pragma once

#include "src/dsp/chain_settings.hpp"
#include "src/params/synth_params.hpp"

namespace vorlane {

// The chain parameters' smoothed values as the audio thread's last step left them.
ChainParamValues chain_values_from_params(const SynthParams& params);

// The chain settings of the parameters' current smoothed values, without modulation.
ChainSettings chain_settings_from_params(const SynthParams& params);

} // namespace vorlane

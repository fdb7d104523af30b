#include "src/lib/oscillator.hpp"

#include "src/dsp/xorshift.hpp"

namespace vorlane {

float draw_held_value(OscState& state) {
    const auto draw = static_cast<std::int32_t>(xorshift32(state.rng));
    state.held = static_cast<float>(draw) * 4.656612873e-10f; // 2^-31
    return state.held;
}

} // namespace vorlane

/*
 * Each call moves all four ramps, whatever stage the voices are in; a second call would hurry
 * them.
 */
#include "src/lib/envelope.hpp"

namespace vorlane {

EnvelopeTimes smoothed_envelope_times(tamsel::EnvelopeParams& env) {
    EnvelopeTimes t;
    t.attack = env.attack.next_smoothed();
    t.decay = env.decay.next_smoothed();
    t.sustain = env.sustain.next_smoothed();
    t.release = env.release.next_smoothed();
    return t;
}

} // namespace vorlane

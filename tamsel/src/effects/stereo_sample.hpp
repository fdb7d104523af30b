/*
 * Carries one sample of both channels as a single value.
 */
#pragma once

namespace tamsel {

struct StereoSample {
    float left;
    float right;
};

} // namespace tamsel

#pragma once

#include <span>
#include <string>
#include <vector>

namespace vorlane::bank_report {

struct SpectrogramPanel {
    std::string label;
    std::vector<float> samples; // mono
};

// Panels side by side over a shared logarithmic frequency axis (20 Hz to 20 kHz), levels over
// 90 dB below the loudest point; a partial that stays put runs as one line across panels.
bool write_spectrogram_png(const std::string& path, const std::string& title,
                           std::span<const SpectrogramPanel> panels, float sample_rate);

// Frees what the drawing libraries keep for the whole process; call once, after the last PNG.
void release_drawing_caches();

} // namespace vorlane::bank_report

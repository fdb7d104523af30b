// Prints the peak absolute difference of two WAV files in dB of full scale ("-inf" when they
// are identical): how far two renders of one scene drifted apart.
//
//   vorlane-wav-diff A.wav B.wav
#include "tools/host/wav_file.hpp"

#include <cmath>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vorlane-wav-diff A.wav B.wav\n";
        return 2;
    }
    const auto a = vorlane::host::read_wav(argv[1]);
    const auto b = vorlane::host::read_wav(argv[2]);
    for (const auto* read : {&a, &b}) {
        if (!read->has_value()) {
            std::cerr << "vorlane-wav-diff: " << read->error() << "\n";
            return 2;
        }
    }
    const auto peak = vorlane::host::peak_difference(a.value(), b.value());
    if (!peak) {
        std::cerr << "vorlane-wav-diff: the files differ in channels or length\n";
        return 2;
    }
    std::cout << 20.0 * std::log10(*peak) << "\n";
    return 0;
}

/*
 * Writes audio to files in the temporary directory and reads it back, feeds hand-built or damaged
 * bytes to the reader, and measures audio held only in memory. The file tests follow one path:
 * build samples or bytes, write them, call read_wav, then compare either the channels or the error
 * text. Each test uses its own file name and removes the file as its last step, so a failed ASSERT
 * leaves the file behind. The last two tests touch no files and pin how NaN, infinity and unequal
 * shapes count in the statistics.
 */
#include "tests/support/result_assertions.hpp"
#include "tools/host/wav_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace vorlane::host;

namespace {

std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            (name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())))
        .string();
}

// The stream is a temporary, so it is flushed and closed before the function returns and a reader
// can open the path at once. Existing content is replaced.
void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Two channels of five samples, all exactly representable as floats and both full-scale ends
// included, so the float test can compare with equality.
AudioData sample_audio() {
    AudioData audio;
    audio.sample_rate = 44100;
    audio.channels = {{0.0f, 0.5f, -0.5f, 1.0f, -1.0f}, {0.25f, -0.25f, 0.125f, 0.0f, 0.75f}};
    return audio;
}

} // namespace

TEST(WavFile, FloatRoundTripIsExact) {
    const auto path = temp_path("float.wav");
    const AudioData audio = sample_audio();
    ASSERT_EQ(vorlane::testing::error_of(write_wav(path, audio, WavFormat::float32)), std::nullopt);
    auto read = read_wav(path);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read.value().sample_rate, 44100u);
    EXPECT_EQ(read.value().channels, audio.channels);
    std::filesystem::remove(path);
}

// Infinity clips to full scale like the too-large 2.0, and only NaN turns into silence.
TEST(WavFile, Pcm16ClipsAndSilencesNonFiniteSamples) {
    const auto path = temp_path("pcm16.wav");
    AudioData audio;
    audio.channels = {{0.5f, 2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}};
    ASSERT_EQ(vorlane::testing::error_of(write_wav(path, audio, WavFormat::pcm16)), std::nullopt);
    // A 44-byte header and five mono samples of 2 bytes each make 54 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 5 * 2);
    auto read = read_wav(path);
    ASSERT_TRUE(read.has_value());
    const auto& got = read.value().channels.at(0);
    // One 16-bit step is allowed because +1.0 has no exact 16-bit value: the largest sample is
    // 32767 / 32768.
    const float step = 1.0f / 32768;
    EXPECT_NEAR(got[0], 0.5f, step);
    EXPECT_NEAR(got[1], 1.0f, step);
    EXPECT_NEAR(got[2], -1.0f, step);
    EXPECT_EQ(got[3], 0.0f);
    EXPECT_NEAR(got[4], 1.0f, step);
    std::filesystem::remove(path);
}

TEST(WavFile, Reads24BitExtensibleWithOddChunks) {
    std::string bytes = "RIFF";
    // Both helpers append the low byte first, as RIFF files store integers.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<char>(v));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    // The RIFF size stays 0 although more data follows, so the test passes only if the reader does
    // not depend on it.
    u32(0);
    bytes += "WAVE";
    bytes += "LIST";
    u32(3);
    bytes += "abc";
    bytes.push_back('\0'); // pad byte of an odd chunk
    bytes += "fmt ";
    // The 40 bytes are the 16 basic ones, the 2-byte extension size and the 22-byte extension that
    // it announces.
    u32(40);
    u16(0xFFFE);
    u16(1);
    u32(48000);
    u32(48000 * 3);
    u16(3);
    u16(24);
    u16(22);
    u16(24);
    u32(4);
    u16(1); // sub-format: integer PCM
    bytes.append(14, '\0');
    bytes += "data";
    u32(6);
    // The explicit length keeps the leading zero bytes, where a plain literal would end. Read low
    // byte first, 0x400000 / 0x800000 is 0.5, and 0xC00000 is negative in 24-bit two's complement,
    // giving -0.5.
    bytes += std::string("\x00\x00\x40", 3); // 0.5
    bytes += std::string("\x00\x00\xC0", 3); // -0.5
    const auto path = temp_path("ext24.wav");
    write_bytes(path, bytes);
    auto read = read_wav(path);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read.value().channels, (std::vector<std::vector<float>>{{0.5f, -0.5f}}));
    std::filesystem::remove(path);
}

TEST(WavFile, RefusesWhatIsNotAUsableWav) {
    const auto path = temp_path("bad.wav");
    ASSERT_EQ(vorlane::testing::error_of(write_wav(path, sample_audio(), WavFormat::float32)),
              std::nullopt);
    std::ifstream in(path, std::ios::binary);
    // The valid file is read completely here because the loop below overwrites the same path.
    const std::string good{std::istreambuf_iterator<char>(in), {}};
    std::string eight_bit = good;
    eight_bit[34] = 8; // bits per sample
    // Format tag 1 is integer PCM, so the reader meets 8-bit integers and not an 8-bit float.
    eight_bit[20] = 1;
    // Cutting 3 bytes leaves the last chunk shorter than its header claims. The first 36 bytes are
    // the 12-byte RIFF header and a format chunk of 8 + 16 bytes, so that file ends cleanly but
    // has no data chunk.
    const std::pair<std::string, std::string> cases[] = {
        {"", "is not a WAV file"},
        {std::string("RIFF\0\0\0\0WAVX", 12), "is not a WAV file"},
        {good.substr(0, good.size() - 3), "has a truncated chunk"},
        {good.substr(0, 36), "lacks a format or data chunk"},
        {eight_bit, "unsupported sample format"},
    };
    for (const auto& [bytes, message] : cases) {
        write_bytes(path, bytes);
        auto read = read_wav(path);
        ASSERT_FALSE(read.has_value()) << message;
        EXPECT_NE(read.error().find(message), std::string::npos) << read.error();
    }
    EXPECT_NE(read_wav(path + ".missing").error().find("cannot open"), std::string::npos);
    EXPECT_EQ(vorlane::testing::error_of(write_wav(path, AudioData{}, WavFormat::float32)),
              "no channels to write");
    std::filesystem::remove(path);
}

TEST(AudioStats, CountsWhatIsNotFiniteApart) {
    AudioData audio;
    audio.channels = {{3.0f, -4.0f, std::numeric_limits<float>::quiet_NaN()},
                      {std::numeric_limits<float>::infinity(), 1e-40f, 0.0f}};
    const AudioStats stats = measure(audio);
    EXPECT_EQ(stats.peak, 4.0);
    // The mean covers just the four finite samples: (9 + 16 + 0 + 0) / 4, with 1e-40 too small to
    // matter. It is below the smallest normal float, about 1.2e-38, and so counts as subnormal.
    EXPECT_NEAR(stats.rms, std::sqrt(25.0 / 4), 1e-9);
    EXPECT_EQ(stats.non_finite, 2u);
    EXPECT_EQ(stats.subnormal, 1u);
    // Empty audio has no samples to divide by, yet must give 0 and not NaN.
    EXPECT_EQ(measure(AudioData{}).rms, 0.0);
}

TEST(PeakDifference, LargestGapAcrossChannelsAndNoneForOtherShapes) {
    AudioData a;
    a.channels = {{0.5f, -0.25f}, {0.0f, 1.0f}};
    AudioData b = a;
    EXPECT_EQ(peak_difference(a, b), 0.0);
    b.channels[1][0] = -0.125f;
    // This gap is 0.0625, smaller than the 0.125 in the other channel, so the result must be the
    // maximum over both.
    b.channels[0][1] = -0.3125f;
    EXPECT_EQ(peak_difference(a, b), 0.125);
    b.channels[1][1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(peak_difference(a, b), std::numeric_limits<double>::infinity());
    // Starting again from a removes the NaN, leaving shape as the first reason to refuse.
    b = a;
    b.channels[0].push_back(0.0f);
    EXPECT_EQ(peak_difference(a, b), std::nullopt);
    b.channels.pop_back();
    EXPECT_EQ(peak_difference(a, b), std::nullopt);
}

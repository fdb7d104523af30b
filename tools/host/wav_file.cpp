/*
 * Converts between planar float audio in memory and RIFF/WAVE files. Writing builds the complete
 * file image as a byte string, with a 44-byte header and interleaved samples, before it opens the
 * target. Reading loads the whole file, walks its chunks to find the format and the data, and
 * decodes once both are known, so their order does not matter. Numbers are put together byte by
 * byte in little-endian order, whatever the byte order of the machine.
 */
#include "tools/host/wav_file.hpp"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vorlane::host {
namespace {

constexpr std::uint16_t format_pcm = 1;
constexpr std::uint16_t format_float = 3;
constexpr std::uint16_t format_extensible = 0xFFFE;

void put_u16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Works for 1 to 4 bytes and does not extend the sign: the bytes 34 12 give 0x1234.
std::uint32_t get_le(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// Scales by 32767 on both sides, so 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384 after
// rounding. Input beyond full scale is clamped first, since the cast could not hold it.
std::int16_t to_pcm16(float sample) {
    // Holds only for NaN. Without it fmax() would pick -1.0 and the sample would come out as a
    // full-scale peak.
    if (!(sample == sample))
        return 0;
    const float scaled = std::round(std::fmin(std::fmax(sample, -1.0f), 1.0f) * 32767.0f);
    return static_cast<std::int16_t>(scaled);
}

} // namespace

platform::base::Result<> write_wav(const std::string& path, const AudioData& audio,
                                   WavFormat format) {
    using R = platform::base::Result<>;
    const auto channels = static_cast<std::uint16_t>(audio.channels.size());
    if (channels == 0)
        return R::failure("no channels to write");
    const std::uint16_t bytes_per_sample = format == WavFormat::float32 ? 4 : 2;
    const std::size_t data_size = audio.frames() * channels * bytes_per_sample;
    // The limit leaves room for the 36 added below, so the RIFF size still fits into 32 bits.
    if (data_size > 0xFFFFFF00u)
        return R::failure("audio too long for a WAV file");

    std::string out;
    out.reserve(44 + data_size);
    out += "RIFF";
    // Counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8 for the
    // data header, plus the samples. 100 stereo frames of 16 bits make 400 bytes of data, 436 here
    // and a file of 444.
    put_u32(out, static_cast<std::uint32_t>(36 + data_size));
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, format == WavFormat::float32 ? format_float : format_pcm);
    put_u16(out, channels);
    put_u32(out, audio.sample_rate);
    put_u32(out, audio.sample_rate * channels * bytes_per_sample);
    put_u16(out, static_cast<std::uint16_t>(channels * bytes_per_sample));
    put_u16(out, static_cast<std::uint16_t>(bytes_per_sample * 8));
    out += "data";
    put_u32(out, static_cast<std::uint32_t>(data_size));
    // Samples are interleaved frame by frame, so each channel needs at least as many samples as
    // frames() reports. Sample sizes of 2 or 4 bytes keep the data length even, so no pad byte
    // follows.
    for (std::size_t frame = 0; frame < audio.frames(); ++frame) {
        for (const auto& channel : audio.channels) {
            if (format == WavFormat::float32) {
                std::uint32_t bits;
                std::memcpy(&bits, &channel[frame], 4);
                put_u32(out, bits);
            } else {
                put_u16(out, static_cast<std::uint16_t>(to_pcm16(channel[frame])));
            }
        }
    }

    // Opening truncates the file, so it comes after the checks: audio rejected above leaves an
    // existing file as it was.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return R::failure("cannot open " + path + " for writing");
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes the buffer, so a full disk may show up only now; the stream is tested after
    // it.
    file.close();
    if (!file)
        return R::failure("cannot write " + path);
    return R::success();
}

platform::base::Result<AudioData> read_wav(const std::string& path) {
    using R = platform::base::Result<AudioData>;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return R::failure("cannot open " + path);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return R::failure(path + " is not a WAV file");

    std::uint16_t tag = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const unsigned char* data = nullptr;
    std::size_t data_size = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = get_le(p + at + 4, 4);
        const std::size_t body = at + 8;
        // The loop condition ensures that body is at most the file size, so the subtraction cannot
        // wrap below zero.
        if (size > bytes.size() - body)
            return R::failure(path + " has a truncated chunk");
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            tag = static_cast<std::uint16_t>(get_le(p + body, 2));
            channels = static_cast<std::uint16_t>(get_le(p + body + 2, 2));
            rate = get_le(p + body + 4, 4);
            bits = static_cast<std::uint16_t>(get_le(p + body + 14, 2));
            // The extensible form names the real format in the first bytes of its sub-format.
            if (tag == format_extensible && size >= 26)
                tag = static_cast<std::uint16_t>(get_le(p + body + 24, 2));
        } else if (bytes.compare(at, 4, "data") == 0) {
            // If the file has several data chunks, the last one counts.
            data = p + body;
            data_size = size;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a chunk of 5
        // bytes advances by 6.
        at = body + size + (size & 1);
    }
    const bool is_int = tag == format_pcm && (bits == 16 || bits == 24 || bits == 32);
    const bool is_float = tag == format_float && (bits == 32 || bits == 64);
    if (!is_int && !is_float)
        return R::failure(path + ": unsupported sample format");
    // Also keeps the frame division below from dividing by zero channels.
    if (channels == 0 || rate == 0 || data == nullptr)
        return R::failure(path + " lacks a format or data chunk");

    const std::size_t sample_bytes = bits / 8;
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
    const std::size_t frames = data_size / (sample_bytes * channels);
    AudioData audio;
    audio.sample_rate = rate;
    audio.channels.assign(channels, std::vector<float>(frames));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        for (std::size_t c = 0; c < channels; ++c) {
            const unsigned char* s = data + (frame * channels + c) * sample_bytes;
            float value;
            if (is_float && bits == 32) {
                // Copied and not read through a cast pointer, because a sample may lie at an
                // unaligned address.
                std::memcpy(&value, s, 4);
            } else if (is_float) {
                double wide;
                std::memcpy(&wide, s, 8);
                value = static_cast<float>(wide);
            } else {
                // Left-align into 32 bits so the sign lands in the top bit.
                const auto raw = get_le(s, static_cast<int>(sample_bytes)) << (32 - bits);
                // Dividing by 2^31 fits each integer width after the shift: the 16-bit value
                // 0x8000 becomes -1.0 and 0x4000 becomes 0.5. The writer scales by 32767, so a 1.0
                // written as 16 bits reads back as about 0.99997.
                value = static_cast<float>(static_cast<std::int32_t>(raw) / 2147483648.0);
            }
            audio.channels[c][frame] = value;
        }
    }
    return R::success(std::move(audio));
}

} // namespace vorlane::host

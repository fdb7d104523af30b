#pragma once

// Our own declarations of the VST3 ABI subset Vorlane speaks, for Linux x86-64: interfaces are
// classes of pure virtual methods whose vtable order is the documented method order; no virtual
// destructor, since that would add vtable slots. Cross-checked by tests/platform/plugin/abi.

#include <array>
#include <cstdint>
#include <cstring>

namespace platform::plugin::vst3 {

using TResult = std::int32_t;
// Values of the non-COM platforms (Linux).
inline constexpr TResult result_no_interface = -1;
inline constexpr TResult result_ok = 0;
inline constexpr TResult result_true = 0;
inline constexpr TResult result_false = 1;
inline constexpr TResult result_invalid_argument = 2;
inline constexpr TResult result_not_implemented = 3;
inline constexpr TResult result_internal_error = 4;
inline constexpr TResult result_not_initialized = 5;
inline constexpr TResult result_out_of_memory = 6;

using TBool = std::uint8_t;
using TChar = char16_t;
using String128 = TChar[128];
using Char8 = char;
using FIDString = const Char8*;
using Tuid = char[16];

// A 16-byte interface or class id. Outside Windows the four 32-bit words are stored big-endian.
struct Uid {
    std::array<char, 16> bytes;

    const char* data() const { return bytes.data(); }
    bool matches(const char* tuid) const {
        return tuid != nullptr && std::memcmp(tuid, bytes.data(), bytes.size()) == 0;
    }
    friend constexpr bool operator==(const Uid&, const Uid&) = default;
};

constexpr Uid make_uid(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4) {
    Uid uid{};
    const std::uint32_t words[4] = {l1, l2, l3, l4};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            uid.bytes[static_cast<std::size_t>(w * 4 + b)] =
                static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFFu);
    return uid;
}

class FUnknown {
public:
    static constexpr Uid iid = make_uid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

    virtual TResult query_interface(const Tuid iid, void** obj) = 0;
    virtual std::uint32_t add_ref() = 0;
    virtual std::uint32_t release() = 0;

protected:
    ~FUnknown() = default;
};

class IPluginBase : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

    virtual TResult initialize(FUnknown* context) = 0;
    virtual TResult terminate() = 0;

protected:
    ~IPluginBase() = default;
};

} // namespace platform::plugin::vst3

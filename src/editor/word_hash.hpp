#pragma once

#include "platform/plugin/param_ref.hpp"
#include "src/lib/mod_values.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vorlane {

// One multiply per word: a revision only has to change when a word does.
class WordHash {
public:
    void word(std::uint64_t w) { value_ = (value_ ^ w) * 0x100000001b3ull + (value_ >> 29); }
    void f(float v) { word(std::bit_cast<std::uint32_t>(v)); }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

inline void hash_param(WordHash& h, platform::plugin::ParamRef param) {
    h.word(param.value_key());
    h.f(param.normalized_value());
}

inline void hash_values(WordHash& h, const ModValues* values) {
    if (!values)
        return;
    for (std::size_t i = 0; i < values->size(); ++i)
        h.f(values->load(i));
}

} // namespace vorlane

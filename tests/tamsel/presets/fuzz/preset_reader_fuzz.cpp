// Reading any text must end in a record or a message; a record read must survive writing and
// reading again unchanged.
#include "tamsel/src/presets/preset_text_reader.hpp"
#include "tamsel/src/presets/preset_text_writer.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto first = tamsel::read_preset_text(text);
    if (!first) {
        return 0;
    }
    const std::string written = tamsel::preset_record_text(first.value());
    const auto second = tamsel::read_preset_text(written);
    if (!second || tamsel::preset_record_text(second.value()) != written) {
        __builtin_trap();
    }
    return 0;
}

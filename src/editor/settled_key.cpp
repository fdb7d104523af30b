#include "src/editor/settled_key.hpp"

#include "src/editor/word_hash.hpp"

namespace vorlane {

std::uint64_t settled_key(const VorlaneGui& gui) {
    WordHash h;
    h.word(gui.revision);
    for (const platform::plugin::ParamRef& param : gui.every_param)
        hash_param(h, param);
    const auto& flash = gui.mod_panel.target_flash.deadline;
    h.word(flash && gui.clock->now() < *flash);
    return h.value();
}

std::uint64_t card_key(std::uint64_t settled, const VorlaneGui& gui,
                       std::span<const std::uint8_t> targets) {
    WordHash h;
    h.word(settled);
    if (const ModValues* values = gui.inputs.target_values.get())
        for (const std::uint8_t target : targets)
            h.f(mod_value_at(*values, target));
    return h.value();
}

} // namespace vorlane

/*
 * Folds the window revision, the parameters and the flash state into one hash, for comparing one
 * view's inputs with another's.
 */
#include "src/editor/settled_key.hpp"

#include "src/editor/word_hash.hpp"

namespace vorlane {

std::uint64_t settled_key(const VorlaneGui& gui) {
    WordHash h;
    h.word(gui.revision);
    for (const platform::plugin::ParamRef& param : gui.every_param)
        hash_param(h, param);
    const auto& flash = gui.mod_panel.target_flash.deadline;
    // An unset deadline and a passed one both count as unlit, so the key can change when a flash
    // runs out by time alone.
    h.word(flash && gui.clock->now() < *flash);
    return h.value();
}

} // namespace vorlane

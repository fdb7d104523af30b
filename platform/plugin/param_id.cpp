/*
 * Hashes a text id byte by byte into a parameter's number.
 */
#include "platform/plugin/param_id.hpp"

namespace platform::plugin {

std::uint32_t param_id_of_text(std::string_view text_id) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text_id) {
        // The cast keeps bytes above 127 from sign-extending where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash & 0x7FFFFFFFu;
}

} // namespace platform::plugin

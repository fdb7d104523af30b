/*
 * Names physical keys and finds them by evdev code, using a table expanded from the same macro
 * list as the Physical enum, so rows and enumerators share one order.
 */
#include "platform/gui/event/keyboard.hpp"

#include <array>

namespace platform::gui::keyboard {

namespace {

struct Entry {
    Physical key;
    uint32_t evdev;
    std::string_view name;
};

constexpr std::array entries{
#define VORLANE_GUI_TABLE_ENTRY(n, code) Entry{Physical::n, code, #n},
    VORLANE_GUI_PHYSICAL_KEYS(VORLANE_GUI_TABLE_ENTRY)
#undef VORLANE_GUI_TABLE_ENTRY
};

} // namespace

std::string_view name(Physical key) {
    const auto index = static_cast<size_t>(key);
    // Unidentified is 0 and has no row, so key k is at k - 1: IntlBackslash, value 84, is
    // entries[83].
    if (index == 0 || index > entries.size())
        return "Unidentified";
    return entries[index - 1].name;
}

Physical from_evdev(uint32_t code) {
    for (const Entry& e : entries)
        if (e.evdev == code)
            return e.key;
    return Physical::Unidentified;
}

bool is_named(const Key& key, Named named) {
    const auto* n = std::get_if<Named>(&key);
    return n != nullptr && *n == named;
}

} // namespace platform::gui::keyboard

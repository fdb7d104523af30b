/*
 * Adapts the platform's clipboard calls to the toolkit's interface, turning their error results
 * into log lines.
 */
#include "src/editor/system_clipboard.hpp"

#include "platform/clipboard/clipboard.hpp"
#include "platform/plugin/logger.hpp"

namespace vorlane {

std::optional<std::string> SystemClipboard::read() {
    auto text = platform::clipboard::read_text_from_clipboard();
    if (text)
        return std::move(text.value());
    platform::plugin::print_error_line(text.error());
    return std::nullopt;
}

// The text is moved into the call, so only the result is left to look at afterwards.
void SystemClipboard::write(std::string text) {
    if (const auto copied = platform::clipboard::copy_text_to_clipboard(std::move(text)); !copied)
        platform::plugin::print_error_line(copied.error());
}

} // namespace vorlane

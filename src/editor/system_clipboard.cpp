#include "src/editor/system_clipboard.hpp"

#include <cstdio>

#include "platform/clipboard/clipboard.hpp"

namespace vorlane {

std::optional<std::string> SystemClipboard::read() {
    auto text = platform::clipboard::read_text_from_clipboard();
    if (text)
        return std::move(text.value());
    std::fprintf(stderr, "%s\n", text.error().c_str());
    return std::nullopt;
}

void SystemClipboard::write(std::string text) {
    if (auto failed = platform::clipboard::copy_text_to_clipboard(std::move(text)))
        std::fprintf(stderr, "%s\n", failed->c_str());
}

} // namespace vorlane

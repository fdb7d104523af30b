#pragma once

#include "platform/gui/widget/clipboard.hpp"

namespace vorlane {

// The text inputs' clipboard: the system's CLIPBOARD selection through the X11 clipboard service.
// The window hands it to its runtime. Copy and paste in a text field have no place to show an
// error, so a failure reads as an empty clipboard and is written to standard error.
class SystemClipboard final : public platform::gui::Clipboard {
public:
    std::optional<std::string> read() override;
    void write(std::string text) override;
};

} // namespace vorlane

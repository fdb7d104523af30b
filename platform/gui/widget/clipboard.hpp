#pragma once

#include <optional>
#include <string>

namespace platform::gui {

// The system clipboard as text inputs see it. The toolkit never talks to X for it: whoever opens
// the window hands one in (the editor wires the X11 clipboard service), tests a memory one.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::optional<std::string> read() = 0; // none when nothing or no text is there
    virtual void write(std::string text) = 0;
};

} // namespace platform::gui

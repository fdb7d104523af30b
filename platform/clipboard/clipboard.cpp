#include "platform/clipboard/clipboard.hpp"

#include "platform/clipboard/selection_reader.hpp"
#include "platform/clipboard/service.hpp"
#include "platform/clipboard/x_connection.hpp"

namespace platform::clipboard {

Result<Clipboard> Clipboard::open() {
    auto x = XConnection::open();
    if (!x)
        return Result<Clipboard>::failure(x.error());
    return Result<Clipboard>::success(Clipboard(Lease(), std::move(x.value())));
}

Clipboard::Clipboard(Lease lease, std::unique_ptr<XConnection> x)
    : lease_(std::move(lease)), x_(std::move(x)) {}
Clipboard::Clipboard(Clipboard&&) noexcept = default;
Clipboard& Clipboard::operator=(Clipboard&&) noexcept = default;
Clipboard::~Clipboard() = default;

std::optional<std::string> Clipboard::set_text(std::string text) {
    return Service::instance().publish(std::move(text));
}

Result<std::string> Clipboard::get_text() {
    const xcb_window_t owner = x_->selection_owner(x_->atoms().clipboard);
    if (auto ours = Service::instance().text_served_by(owner))
        return Result<std::string>::success(*ours);
    return request_clipboard_text(*x_);
}

std::optional<std::string> copy_text_to_clipboard(std::string text) {
    auto clipboard = Clipboard::open();
    if (!clipboard)
        return "clipboard open failed: " + clipboard.error();
    auto failed = clipboard.value().set_text(std::move(text));
    if (failed)
        return "clipboard write failed: " + *failed;
    return std::nullopt;
}

Result<std::string> read_text_from_clipboard() {
    auto clipboard = Clipboard::open();
    if (!clipboard)
        return Result<std::string>::failure("clipboard open failed: " + clipboard.error());
    auto text = clipboard.value().get_text();
    if (!text)
        return Result<std::string>::failure("clipboard read failed: " + text.error());
    return text;
}

} // namespace platform::clipboard

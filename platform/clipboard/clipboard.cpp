/*
 * Joins a lease on the shared clipboard service with an X connection of its own. Writing goes to
 * the service, which outlives the handle; reading asks the X server who owns the selection and
 * then takes the text from the service or requests it over the connection. The two free functions
 * open a handle for one operation and drop it on return.
 */
#include "platform/clipboard/clipboard.hpp"

#include "platform/clipboard/selection_reader.hpp"
#include "platform/clipboard/service.hpp"
#include "platform/clipboard/x_connection.hpp"

namespace platform::clipboard {

base::Result<Clipboard> Clipboard::open() {
    auto x = XConnection::open();
    if (!x)
        return base::Result<Clipboard>::failure(x.error());
    // The lease is taken only once the connection stands, so a failed open never touches the
    // service.
    return base::Result<Clipboard>::success(Clipboard(Lease(), std::move(x.value())));
}

Clipboard::Clipboard(Lease lease, std::unique_ptr<XConnection> x)
    : lease_(std::move(lease)), x_(std::move(x)) {}
// Defaulted here, where XConnection is included, because the header only declares it and
// unique_ptr needs the complete type to delete it.
Clipboard::Clipboard(Clipboard&&) noexcept = default;
Clipboard& Clipboard::operator=(Clipboard&&) noexcept = default;
Clipboard::~Clipboard() = default;

base::Result<> Clipboard::set_text(std::string text) {
    return Service::instance().publish(std::move(text));
}

base::Result<std::string> Clipboard::get_text() {
    const xcb_window_t owner = x_->selection_owner(x_->atoms().clipboard);
    if (auto ours = Service::instance().text_served_by(owner))
        return base::Result<std::string>::success(*ours);
    return request_clipboard_text(*x_);
}

base::Result<> copy_text_to_clipboard(std::string text) {
    using R = base::Result<>;
    auto clipboard = Clipboard::open();
    if (!clipboard)
        return R::failure("clipboard open failed: " + clipboard.error());
    const R written = clipboard.value().set_text(std::move(text));
    if (!written)
        return R::failure("clipboard write failed: " + written.error());
    return R::success();
}

base::Result<std::string> read_text_from_clipboard() {
    using R = base::Result<std::string>;
    auto clipboard = Clipboard::open();
    if (!clipboard)
        return R::failure("clipboard open failed: " + clipboard.error());
    auto text = clipboard.value().get_text();
    if (!text)
        return R::failure("clipboard read failed: " + text.error());
    return text;
}

} // namespace platform::clipboard

/*
 * Fetches the clipboard's text from the program that owns it, as a blocking exchange of X requests
 * and events. request_clipboard_text asks for UTF-8 and then for STRING; the owner writes its
 * answer to the transfer property of our window and sends a SelectionNotify, after which
 * take_property collects and deletes it. A property of type INCR announces a long text instead,
 * and receive_incrementally gathers that piece by piece. All waits go through await_event, which
 * throws away the events it does not want, so the connection must not carry events that other code
 * still needs.
 */
#include "platform/clipboard/selection_reader.hpp"

#include "platform/clipboard/latin1.hpp"

#include <cstdlib>
#include <optional>

namespace platform::clipboard {

namespace {

using Clock = std::chrono::steady_clock;
const char* const lost_connection = "lost the connection to the X server";

struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string bytes;
};

// Reads and deletes our transfer property, however long it is.
std::optional<Property> take_property(const XConnection& x) {
    Property property;
    std::uint32_t offset = 0;
    for (;;) {
        // Offset and length count 4-byte units, so one round asks for up to 64 MiB. The server
        // deletes the property only on the read that leaves nothing after it, so a partial read
        // does not yet signal the owner.
        const auto cookie = xcb_get_property(x.raw(), 1, x.window(), x.atoms().transfer,
                                             XCB_GET_PROPERTY_TYPE_ANY, offset, 1u << 24);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(x.raw(), cookie, nullptr);
        if (reply == nullptr)
            return std::nullopt;
        property.type = reply->type;
        const int length = xcb_get_property_value_length(reply);
        property.bytes.append(static_cast<const char*>(xcb_get_property_value(reply)),
                              static_cast<std::size_t>(length));
        const std::uint32_t after = reply->bytes_after;
        std::free(reply);
        if (after == 0)
            return property;
        // A read that leaves bytes behind returns whole 4-byte units, so the division is exact:
        // 67108864 bytes move the offset by 16777216.
        offset += static_cast<std::uint32_t>(length) / 4;
    }
}

// The first event of type T that `wanted` accepts, within the owner's patience; nullptr if none.
template <class T, class Wanted>
EventPtr await_event(const XConnection& x, std::uint8_t type, Wanted wanted) {
    // Fixed once per wait, so a stream of unrelated events cannot extend it.
    const auto deadline = Clock::now() + owner_patience;
    while (EventPtr event = x.next_event(deadline)) {
        if (event_type(*event) == type && wanted(*reinterpret_cast<const T*>(event.get())))
            return event;
    }
    return EventPtr(nullptr, std::free);
}

// The owner's answer to our conversion request: the property it filled, or none when refused.
enum class Answer { filled, refused, silent, lost };

// Events queued ahead of the notification are dropped here, among them the one for the owner's
// write of an INCR announcement. await_new_piece therefore does not mistake that write for the
// first piece.
Answer await_selection_notify(const XConnection& x) {
    const EventPtr event = await_event<xcb_selection_notify_event_t>(
        x, XCB_SELECTION_NOTIFY, [&](const xcb_selection_notify_event_t& notify) {
            return notify.requestor == x.window() && notify.selection == x.atoms().clipboard;
        });
    if (!event)
        return x.broken() ? Answer::lost : Answer::silent;
    const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
    return notify.property == XCB_ATOM_NONE ? Answer::refused : Answer::filled;
}

bool await_new_piece(const XConnection& x) {
    return await_event<xcb_property_notify_event_t>(
               x, XCB_PROPERTY_NOTIFY, [&](const xcb_property_notify_event_t& notify) {
                   return notify.window == x.window() && notify.atom == x.atoms().transfer &&
                          notify.state == XCB_PROPERTY_NEW_VALUE;
               }) != nullptr;
}

// Deleting the INCR announcement asks the owner for the pieces; an empty piece ends the text.
base::Result<Property> receive_incrementally(const XConnection& x) {
    using R = base::Result<Property>;
    Property whole;
    for (;;) {
        // Each piece gets a fresh wait, so the total time grows with the text and only a pause
        // between pieces is bounded.
        if (!await_new_piece(x))
            return R::failure(x.broken() ? lost_connection : "the clipboard owner stopped sending");
        std::optional<Property> piece = take_property(x);
        if (!piece)
            return R::failure(lost_connection);
        // A property that does not exist reads as type None; the type learned from earlier pieces
        // must survive that.
        if (piece->type != XCB_ATOM_NONE)
            whole.type = piece->type;
        if (piece->bytes.empty())
            return R::success(std::move(whole));
        whole.bytes += piece->bytes;
    }
}

} // namespace

base::Result<std::string> request_clipboard_text(const XConnection& x) {
    using R = base::Result<std::string>;
    if (x.selection_owner(x.atoms().clipboard) == XCB_WINDOW_NONE) {
        return R::failure("the clipboard holds no text");
    }
    for (const xcb_atom_t target : {x.atoms().utf8_string, xcb_atom_t{XCB_ATOM_STRING}}) {
        // Clears what an earlier exchange may have left, so that whatever take_property finds
        // below was written for this request.
        xcb_delete_property(x.raw(), x.window(), x.atoms().transfer);
        xcb_convert_selection(x.raw(), x.window(), x.atoms().clipboard, target, x.atoms().transfer,
                              XCB_CURRENT_TIME);
        xcb_flush(x.raw());
        switch (await_selection_notify(x)) {
        case Answer::refused:
            // Moves on to the next target, while the break under filled only leaves the switch.
            // Silence ends the whole request, so an unresponsive owner costs one wait and not two.
            continue;
        case Answer::silent:
            return R::failure("the clipboard owner did not answer");
        case Answer::lost:
            return R::failure(lost_connection);
        case Answer::filled:
            break;
        }
        std::optional<Property> property = take_property(x);
        if (!property)
            return R::failure(lost_connection);
        if (property->type == x.atoms().incr) {
            base::Result<Property> whole = receive_incrementally(x);
            if (!whole)
                return R::failure(whole.error());
            property = std::move(whole.value());
        }
        if (property->type == XCB_ATOM_NONE)
            continue; // claimed an answer but wrote nothing
        // Some owners answer a UTF-8 request with Latin-1 STRING; the type says which it is.
        if (property->type == XCB_ATOM_STRING)
            return R::success(latin1_to_utf8(property->bytes));
        return R::success(std::move(property->bytes));
    }
    return R::failure("the clipboard holds no text");
}

} // namespace platform::clipboard

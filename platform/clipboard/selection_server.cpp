/*
 * Serves the owned text to other X clients, driven by the events passed to handle. A selection
 * request is answered by writing a property on the requestor's window and then notifying it; a
 * text larger than one chunk is only announced, and queued in transfers_. From then on each
 * deletion of that property by the requestor triggers the next piece, until an empty one closes
 * the transfer. Transfers share ownership of their bytes, so they can finish after the text is
 * replaced or ownership is lost. The methods queue X requests and leave flushing to the caller.
 */
#include "platform/clipboard/selection_server.hpp"

#include "platform/clipboard/latin1.hpp"
#include "platform/clipboard/selection_reader.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace platform::clipboard {

void SelectionServer::own(std::shared_ptr<const std::string> text, xcb_timestamp_t time) {
    text_ = std::move(text);
    owned_since_ = time;
}

void SelectionServer::handle(const xcb_generic_event_t& event) {
    switch (event_type(event)) {
    case XCB_SELECTION_REQUEST:
        answer_request(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        break;
    case XCB_SELECTION_CLEAR: {
        const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
        // Only the text for new requests goes; running transfers hold their own reference and
        // carry on.
        if (clear.selection == x_.atoms().clipboard && clear.owner == x_.window())
            text_.reset();
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.state != XCB_PROPERTY_DELETE)
            break;
        // At most one transfer matches, because send_text removes an older one with the same
        // window and property before it adds another.
        const auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
            return t.requestor == notify.window && t.property == notify.atom;
        });
        if (it != transfers_.end() && send_next_piece(*it)) {
            // Copied first because erase invalidates the iterator. The erase must precede
            // stop_watching, which would otherwise still find this transfer and keep the event
            // mask.
            const xcb_window_t requestor = it->requestor;
            transfers_.erase(it);
            stop_watching(requestor);
        }
        break;
    }
    default:
        break; // X errors included: a vanished requestor is normal
    }
}

void SelectionServer::answer_request(const xcb_selection_request_event_t& request) {
    // Obsolete clients name no property; the target then serves as one.
    const xcb_atom_t property =
        request.property == XCB_ATOM_NONE ? request.target : request.property;
    bool answered = false;
    if (owns() && request.selection == x_.atoms().clipboard) {
        // MULTIPLE needs the property the requestor named, since its list of pairs is read from
        // there; the fallback to the target does not apply.
        answered =
            request.target == x_.atoms().multiple
                ? request.property != XCB_ATOM_NONE && answer_multiple(request.requestor, property)
                : answer_target(request.requestor, request.target, property);
    }
    // Sent after the property requests on the same connection, so the data or the INCR
    // announcement is in place when the requestor hears of it. None means refusal.
    notify_requestor(x_.raw(), request, answered ? property : xcb_atom_t{XCB_ATOM_NONE});
}

// The requestor's property lists (target, property) pairs; a pair we cannot serve gets None.
bool SelectionServer::answer_multiple(xcb_window_t requestor, xcb_atom_t property) {
    // Read without deleting, because the same property is written back below with the refused
    // pairs marked.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x_.raw(),
        xcb_get_property(x_.raw(), 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 16),
        nullptr);
    if (reply == nullptr)
        return false;
    std::vector<xcb_atom_t> pairs;
    if (reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        pairs.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
    }
    const xcb_atom_t type = reply->type;
    std::free(reply);
    // Drops an unpaired last atom, so that i + 1 stays in range: 5 atoms become 4. A property
    // whose format is not 32 leaves the list empty and is refused.
    pairs.resize(pairs.size() & ~std::size_t{1});
    if (pairs.empty())
        return false;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        // With (UTF8_STRING, P1, unknown, P2), the first pair is served into P1 and P2 is replaced
        // by None. The request as a whole still counts as answered.
        if (pairs[i] == x_.atoms().multiple || !answer_target(requestor, pairs[i], pairs[i + 1])) {
            pairs[i + 1] = XCB_ATOM_NONE;
        }
    }
    xcb_change_property(x_.raw(), XCB_PROP_MODE_REPLACE, requestor, property, type, 32,
                        static_cast<std::uint32_t>(pairs.size()), pairs.data());
    return true;
}

// Needs an owned text, which answer_request checks before either path leads here. False means
// nothing was written to the property.
bool SelectionServer::answer_target(xcb_window_t requestor, xcb_atom_t target,
                                    xcb_atom_t property) {
    const Atoms& a = x_.atoms();
    if (property == XCB_ATOM_NONE)
        return false;
    if (target == a.targets) {
        const std::array<xcb_atom_t, 6> offered{a.targets,     a.multiple, a.timestamp,
                                                a.utf8_string, a.text,     XCB_ATOM_STRING};
        xcb_change_property(x_.raw(), XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                            offered.size(), offered.data());
        return true;
    }
    if (target == a.timestamp) {
        xcb_change_property(x_.raw(), XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER,
                            32, 1, &owned_since_);
        return true;
    }
    if (target == a.utf8_string || target == a.text) {
        // TEXT lets the owner choose the encoding; the property's type tells the requestor that it
        // got UTF-8.
        send_text(requestor, property, a.utf8_string, text_);
        return true;
    }
    if (target == XCB_ATOM_STRING) {
        // The converted copy belongs to this one answer and, for a long text, lives as long as its
        // transfer.
        send_text(requestor, property, XCB_ATOM_STRING,
                  std::make_shared<const std::string>(utf8_to_latin1(*text_)));
        return true;
    }
    return false;
}

void SelectionServer::send_text(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                                std::shared_ptr<const std::string> data) {
    if (data->size() <= x_.max_chunk_bytes()) {
        xcb_change_property(x_.raw(), XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                            static_cast<std::uint32_t>(data->size()), data->data());
        return;
    }
    // The requestor deletes the INCR announcement to ask for the first piece.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Must come before the announcement, or the requestor's deletion of it could go unseen and the
    // transfer never start. X keeps event masks per client, so the requestor's own selection is
    // untouched.
    xcb_change_window_attributes(x_.raw(), requestor, XCB_CW_EVENT_MASK, &events);
    // The announced size is only a hint, so a text beyond 32 bits is reported as UINT32_MAX and
    // still sent in full.
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(data->size(), UINT32_MAX));
    xcb_change_property(x_.raw(), XCB_PROP_MODE_REPLACE, requestor, property, x_.atoms().incr, 32,
                        1, &size);
    std::erase_if(transfers_, [&](const Transfer& t) {
        return t.requestor == requestor && t.property == property;
    });
    transfers_.push_back({requestor, property, type, std::move(data), 0, Clock::now()});
}

// An empty piece after the last one tells the requestor the text is complete.
bool SelectionServer::send_next_piece(Transfer& transfer) {
    // With chunks of 262144 bytes, a text of 600000 goes out as 262144, 262144, 75712 and then 0.
    // That last call returns true, and its data pointer one past the end is valid for zero bytes.
    const std::size_t length =
        std::min(x_.max_chunk_bytes(), transfer.data->size() - transfer.sent);
    xcb_change_property(x_.raw(), XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property,
                        transfer.type, 8, static_cast<std::uint32_t>(length),
                        transfer.data->data() + transfer.sent);
    transfer.sent += length;
    transfer.last_activity = Clock::now();
    return length == 0;
}

void SelectionServer::stop_watching(xcb_window_t requestor) {
    // The mask covers the whole window, so it stays while another transfer to the same requestor
    // depends on it.
    if (std::any_of(transfers_.begin(), transfers_.end(),
                    [&](const Transfer& t) { return t.requestor == requestor; }))
        return;
    // Our own window keeps watching: its property changes carry our timestamps.
    const std::uint32_t events = requestor == x_.window() ? XCB_EVENT_MASK_PROPERTY_CHANGE : 0;
    xcb_change_window_attributes(x_.raw(), requestor, XCB_CW_EVENT_MASK, &events);
}

void SelectionServer::drop_stalled_transfers(Clock::time_point now) {
    // A transfer may pause for 4 seconds, twice owner_patience. The windows are noted before the
    // erase and released after it, because stop_watching looks at the transfers that remain; a
    // window listed twice just gets the same mask again.
    std::vector<xcb_window_t> stalled;
    for (const Transfer& t : transfers_) {
        if (now - t.last_activity > 2 * owner_patience)
            stalled.push_back(t.requestor);
    }
    if (stalled.empty())
        return;
    std::erase_if(transfers_,
                  [&](const Transfer& t) { return now - t.last_activity > 2 * owner_patience; });
    for (const xcb_window_t requestor : stalled)
        stop_watching(requestor);
}

} // namespace platform::clipboard

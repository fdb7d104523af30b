#pragma once

#include "platform/base/result.hpp"
#include "platform/clipboard/lease.hpp"

#include <memory>
#include <string>

namespace platform::clipboard {

class XConnection;

// A handle to the system clipboard (the CLIPBOARD selection, never PRIMARY). Errors are
// descriptions without a prefix; the functions below add the message texts callers show.
class Clipboard {
public:
    // Fails when no X server can be reached.
    static base::Result<Clipboard> open();
    Clipboard(Clipboard&&) noexcept;
    Clipboard& operator=(Clipboard&&) noexcept;
    ~Clipboard();

    // The text stays on the clipboard after this returns.
    base::Result<> set_text(std::string text);
    // Our own copy is answered from memory; another program's within a bounded wait.
    base::Result<std::string> get_text();

private:
    Clipboard(Lease lease, std::unique_ptr<XConnection> x);

    Lease lease_;
    std::unique_ptr<XConnection> x_;
};

// Open, set, release: on failure "clipboard open failed: {}" or "clipboard write failed: {}" with
// the description. Blocks only for that (bounded).
base::Result<> copy_text_to_clipboard(std::string text);
// Open, get, release: the text, else "clipboard open failed: {}" or "clipboard read failed: {}".
base::Result<std::string> read_text_from_clipboard();

} // namespace platform::clipboard

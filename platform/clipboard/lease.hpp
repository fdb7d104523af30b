#pragma once

namespace platform::clipboard {

// Held by every plug-in instance: while any lease lives, a copied text stays on the clipboard
// for other programs. Taking one starts nothing; the service thread starts with the first copy.
// Releasing the last one hands the text to a clipboard manager and joins the thread.
class Lease {
public:
    Lease();
    ~Lease();
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

private:
    bool held_ = true;
};

// For the module's unload (CLAP deinit, VST3 ModuleExit), on the host's main thread: hands the
// text over and joins the service thread even if leases remain. A later copy starts it anew.
void shutdown();

} // namespace platform::clipboard

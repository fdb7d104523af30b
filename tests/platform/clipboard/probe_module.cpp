// A loadable module that links the clipboard service the way the plug-in does.
#include "platform/clipboard/clipboard.hpp"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT void* probe_create_instance() {
    return new platform::clipboard::Lease;
}
PROBE_EXPORT void probe_destroy_instance(void* instance) {
    delete static_cast<platform::clipboard::Lease*>(instance);
}
PROBE_EXPORT bool probe_copy(const char* text) {
    return platform::clipboard::copy_text_to_clipboard(text).has_value();
}
PROBE_EXPORT void probe_deinit() {
    platform::clipboard::shutdown();
}

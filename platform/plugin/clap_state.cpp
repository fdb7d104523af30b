// The state extension of ClapPlugin: the one JSON document both formats save.

#include "platform/plugin/clap_plugin.hpp"
#include "platform/plugin/state_document.hpp"
#include "platform/plugin/state_load.hpp"

#include <string>

namespace platform::plugin {

bool ClapPlugin::save_state(const clap::OutputStream& stream) {
    host_.expect_main_thread("state.save");
    // Qualified because the plain name would find this member function instead of the free one.
    const std::string document = platform::plugin::save_state(instance_.param_record());
    std::size_t written = 0;
    // Hosts may take fewer bytes than offered per call.
    while (written < document.size()) {
        const std::int64_t n =
            stream.write(&stream, document.data() + written, document.size() - written);
        // A result of 0 would loop forever and a negative one is an error, so both end the save.
        // So does a count above the offer: with 60 of 100 bytes written, 50 is refused because
        // only 40 were left.
        if (n <= 0 || static_cast<std::uint64_t>(n) > document.size() - written) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool ClapPlugin::load_state(const clap::InputStream& stream) {
    host_.expect_main_thread("state.load");
    const StateLoad loaded = load_state_from(instance_.param_record(), instance_.params(),
                                             [&stream](char* buffer, std::size_t capacity) {
                                                 return stream.read(&stream, buffer, capacity);
                                             });
    // The host is asked to read the values again only if the load changed some; a load that
    // changed nothing still counts as success.
    if (loaded == StateLoad::ValuesChanged) {
        host_.rescan_values();
    }
    return loaded != StateLoad::Refused;
}

} // namespace platform::plugin

// The state extension of ClapPlugin: the one JSON document both formats save.

#include "platform/plugin/clap_plugin.hpp"
#include "platform/plugin/logger.hpp"
#include "platform/plugin/state_document.hpp"

#include <array>
#include <string>

namespace platform::plugin {

bool ClapPlugin::save_state(const clap::OutputStream& stream) {
    const std::string document = platform::plugin::save_state(instance_.param_record());
    std::size_t written = 0;
    // Hosts may take fewer bytes than offered per call.
    while (written < document.size()) {
        const std::int64_t n =
            stream.write(&stream, document.data() + written, document.size() - written);
        if (n <= 0 || static_cast<std::uint64_t>(n) > document.size() - written) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool ClapPlugin::load_state(const clap::InputStream& stream) {
    std::string document;
    std::array<char, 4096> chunk{};
    for (;;) {
        const std::int64_t n = stream.read(&stream, chunk.data(), chunk.size());
        if (n < 0 || static_cast<std::uint64_t>(n) > chunk.size()) {
            return false;
        }
        if (n == 0) {
            break;
        }
        document.append(chunk.data(), static_cast<std::size_t>(n));
    }
    if (const auto error = platform::plugin::load_state(instance_.param_record(), document)) {
        log(LogLevel::Warn, "platform::plugin", "state refused: " + *error);
        return false;
    }
    return true;
}

} // namespace platform::plugin

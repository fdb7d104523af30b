// The speed scenarios through a built library's CLAP entry, as a host drives it. A figure is a
// realtime factor: seconds of audio per second of processor time spent in runs of process calls
// (the loop around them is all else the time holds), the median of interleaved rounds. Given two
// libraries, every round runs both, one after the other, so a drift of the machine reaches both
// alike; their ratio is B's factor over A's.
//
//   bench_speed [--full] [--rounds N] [--only NAME]... [--callgrind | --list] [LIB_A [LIB_B]]
//
// --list names the chosen scenarios. --callgrind renders each chosen scenario once and lets
// callgrind collect only inside the process calls (run it under valgrind --collect-atstart=no);
// scripts/bench-speed does that.

#include "bench/speed/rain_stick_preset.hpp"
#include "platform/plugin/param_id.hpp"
#include "tools/host/clap_instance.hpp"
#include "tools/host/clap_library.hpp"
#include "tools/host/preset_settings.hpp"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VORLANE_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define VORLANE_TOGGLE_COLLECT()
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace host = vorlane::host;

constexpr double kRate = 48000.0;
const char* const kEffects[] = {"filter", "dist", "chorus", "flanger", "delay", "reverb", "eq"};

struct Scenario {
    const char* name;
    int voices = 8;
    std::uint32_t block = 256;
    // Seconds of audio in a quick run; a full run renders four times as much.
    double seconds = 2.0;
    // Seconds the chord is held; 0: to the end.
    double held = 0.0;
    std::function<void(host::ClapInstance&)> setup;
    // The chord's lowest key; the others a minor third apart above it.
    int first_key = 48;
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "bench_speed: %s\n", message.c_str());
    std::exit(1);
}

template <typename T> T must(host::Result<T> v) {
    if (!v) {
        fail(v.error());
    }
    return std::move(v.value());
}

void set(host::ClapInstance& plugin, const std::string& text_id, const std::string& text) {
    const std::uint32_t id = platform::plugin::param_id_of_text(text_id);
    const auto value = plugin.text_to_value(id, text);
    if (!value) {
        fail(text_id + " refused " + text);
    }
    const host::ParamChange change{id, *value};
    plugin.apply_params(std::span(&change, 1));
}

void every_effect(host::ClapInstance& plugin, bool with_delay = true) {
    for (const char* fx : kEffects) {
        if (with_delay || std::string(fx) != "delay") {
            set(plugin, std::string("fx_") + fx + "_on", "On");
            set(plugin, std::string("fx_") + fx + "_mix", "0.5");
        }
    }
}

void rain_stick(host::ClapInstance& plugin) {
    const auto settings = must(host::preset_text_settings(vorlane::bench::rain_stick_preset_text));
    const auto changes = host::preset_param_changes(plugin, host::PluginFormat::clap, settings);
    plugin.apply_params(changes);
}

std::vector<Scenario> scenarios() {
    return {
        {"init", 8, 256, 2.0, 0.0, [](host::ClapInstance&) {}},
        {"every_effect", 8, 256, 2.0, 0.0, [](host::ClapInstance& p) { every_effect(p); }},
        {"rain_stick", 8, 256, 2.0, 0.0, rain_stick},
        {"scan_5000", 8, 256, 2.0, 0.0,
         [](host::ClapInstance& p) {
             every_effect(p);
             set(p, "scan_rate", "5000");
         }},
        {"block_32", 8, 32, 2.0, 0.0, [](host::ClapInstance& p) { every_effect(p); }},
        {"idle", 0, 256, 10.0, 0.0, [](host::ClapInstance&) {}},
        {"idle_every_effect", 0, 256, 4.0, 0.0, [](host::ClapInstance& p) { every_effect(p); }},
        {"idle_effects_no_delay", 0, 256, 4.0, 0.0,
         [](host::ClapInstance& p) { every_effect(p, false); }},
        {"tails", 8, 256, 15.0, 0.5, [](host::ClapInstance&) {}},
        // Keys 84 to 105, where the read heads band-limit.
        {"top_keys", 8, 256, 2.0, 0.0, [](host::ClapInstance&) {}, 84},
    };
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Instance {
    std::unique_ptr<host::ClapInstance> plugin;
    host::PortSet ports;
};

Instance open_instance(const std::string& library, const Scenario& s) {
    Instance in{must(host::ClapInstance::create(must(host::ClapLibrary::open(library)), "")), {}};
    s.setup(*in.plugin);
    return in;
}

host::PortBuffers make_port(std::uint32_t channels, std::uint32_t frames) {
    host::PortBuffers port;
    port.channels.assign(channels, std::vector<float>(frames));
    for (auto& channel : port.channels) {
        port.pointers.push_back(channel.data());
    }
    return port;
}

void activate(Instance& in, const Scenario& s) {
    host::ClapInstance& plugin = *in.plugin;
    if (!plugin.activate(kRate, s.block)) {
        fail("the plug-in refused to activate");
    }
    const host::PortLayout layout = plugin.ports();
    in.ports = {};
    for (std::uint32_t channels : layout.input_channels) {
        in.ports.inputs.push_back(make_port(channels, s.block));
    }
    for (std::uint32_t channels : layout.output_channels) {
        in.ports.outputs.push_back(make_port(channels, s.block));
    }
    plugin.bind(in.ports, static_cast<std::size_t>(std::max(s.voices, 1)));
}

struct Chord {
    std::vector<host::HostEvent> on;
    std::vector<host::HostEvent> off;
};

Chord chord(int voices, int first_key) {
    Chord c;
    for (int v = 0; v < voices; ++v) {
        host::HostEvent e;
        e.key = static_cast<std::int16_t>(first_key + 3 * v);
        e.velocity = 0.8;
        c.on.push_back(e);
        e.kind = host::HostEventKind::note_off;
        e.velocity = 0.0;
        c.off.push_back(e);
    }
    return c;
}

// Blocks an instance renders before the next takes its turn: short enough that a change in the
// machine's load reaches every instance of a round alike.
constexpr std::uint64_t kChunkFrames = 4096;

// One render per instance from a fresh activation, the instances taking turns chunk by chunk on
// one audio thread, `first` first; returns each one's processor seconds inside process.
std::vector<double> render_round(std::vector<Instance>& instances, const Scenario& s,
                                 std::uint64_t frames, std::size_t first, bool callgrind) {
    for (Instance& in : instances) {
        activate(in, s);
    }
    const Chord c = chord(s.voices, s.first_key);
    const auto release_block =
        s.held > 0 ? static_cast<std::uint64_t>(s.held * kRate) / s.block : UINT64_MAX;
    const std::uint64_t blocks = frames / s.block;
    const std::uint64_t chunk = std::max<std::uint64_t>(1, kChunkFrames / s.block);
    std::vector<double> seconds(instances.size(), 0.0);
    bool failed = false;
    std::thread audio([&] {
        for (Instance& in : instances) {
            failed |= !in.plugin->start_processing();
            in.plugin->reset();
        }
        for (std::uint64_t start = 0; !failed && start < blocks; start += chunk) {
            for (std::size_t k = 0; k < instances.size(); ++k) {
                const std::size_t i = (first + k) % instances.size();
                host::ClapInstance& plugin = *instances[i].plugin;
                // Timed per chunk, not per call: reading the thread's clock is a system call
                // (about 1.4 µs on the VM), as much as an idle block costs.
                const double before = thread_cpu_seconds();
                for (std::uint64_t block = start; block < std::min(blocks, start + chunk);
                     ++block) {
                    const std::span<const host::HostEvent> events =
                        block == 0               ? std::span(c.on)
                        : block == release_block ? std::span(c.off)
                                                 : std::span<const host::HostEvent>();
                    if (callgrind) {
                        VORLANE_TOGGLE_COLLECT();
                    }
                    failed |= !plugin.process(s.block, events, std::nullopt);
                    if (callgrind) {
                        VORLANE_TOGGLE_COLLECT();
                    }
                }
                seconds[i] += thread_cpu_seconds() - before;
            }
        }
        for (Instance& in : instances) {
            in.plugin->stop_processing();
        }
    });
    audio.join();
    for (Instance& in : instances) {
        in.plugin->idle();
        in.plugin->deactivate();
    }
    if (failed) {
        fail(std::string(s.name) + ": the plug-in failed to process");
    }
    return seconds;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Options {
    bool full = false;
    bool callgrind = false;
    bool list = false;
    int rounds = 0;
    std::vector<std::string> only;
    std::vector<std::string> libraries;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--full") {
            o.full = true;
        } else if (a == "--callgrind") {
            o.callgrind = true;
        } else if (a == "--list") {
            o.list = true;
        } else if ((a == "--rounds" || a == "--only") && i + 1 < argc) {
            if (a == "--rounds") {
                o.rounds = std::atoi(argv[++i]);
            } else {
                o.only.emplace_back(argv[++i]);
            }
        } else if (!a.empty() && a[0] != '-') {
            o.libraries.push_back(a);
        } else {
            fail("usage: bench_speed [--full] [--rounds N] [--only NAME]... [--callgrind | --list] "
                 "[LIBRARY_A [LIBRARY_B]]");
        }
    }
    if (o.libraries.empty()) {
        o.libraries.emplace_back(VORLANE_LIBRARY);
    }
    if (o.libraries.size() > 2) {
        fail("at most two libraries");
    }
    if (o.rounds <= 0) {
        o.rounds = o.callgrind ? 1 : o.full ? 7 : 3;
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    std::vector<Scenario> chosen;
    for (const Scenario& s : scenarios()) {
        if (o.only.empty() || std::find(o.only.begin(), o.only.end(), s.name) != o.only.end()) {
            chosen.push_back(s);
        }
    }
    if (chosen.empty()) {
        fail("no scenario of that name");
    }
    if (o.list) {
        for (const Scenario& s : chosen) {
            std::printf("%s\n", s.name);
        }
        return 0;
    }
    const bool ab = o.libraries.size() == 2;
    if (o.callgrind) {
        std::printf("%-22s %12s\n", "scenario", "frames");
    } else if (ab) {
        std::printf("%-22s %10s %10s %8s\n", "scenario", "A", "B", "B/A");
    } else {
        std::printf("%-22s %10s\n", "scenario", "realtime");
    }
    for (const Scenario& s : chosen) {
        // Under callgrind half a quick render gives a steady count at a bearable wait.
        const double seconds = o.callgrind ? s.seconds / 2 : s.seconds * (o.full ? 4 : 1);
        const auto frames = static_cast<std::uint64_t>(seconds * kRate) / s.block * s.block;
        std::vector<Instance> instances;
        for (const std::string& library : o.libraries) {
            instances.push_back(open_instance(library, s));
        }
        std::vector<std::vector<double>> factors(instances.size());
        std::vector<double> ratios;
        for (int round = 0; round < o.rounds; ++round) {
            // Alternating which goes first keeps the order from favouring either.
            const auto first = static_cast<std::size_t>(round) % instances.size();
            const std::vector<double> cpu = render_round(instances, s, frames, first, o.callgrind);
            for (std::size_t i = 0; i < instances.size(); ++i) {
                factors[i].push_back(static_cast<double>(frames) / kRate / cpu[i]);
            }
            if (ab) {
                ratios.push_back(cpu[0] / cpu[1]);
            }
        }
        if (o.callgrind) {
            std::printf("%-22s %12llu\n", s.name, static_cast<unsigned long long>(frames));
        } else if (ab) {
            std::printf("%-22s %9.1fx %9.1fx %8.2f\n", s.name, median(factors[0]),
                        median(factors[1]), median(ratios));
        } else {
            std::printf("%-22s %9.1fx\n", s.name, median(factors[0]));
        }
        std::fflush(stdout);
    }
    return 0;
}

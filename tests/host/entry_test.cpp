// The library's exports, entry record, factory and descriptor as a host finds them.

#include "platform/plugin/clap/ext/audio_ports.hpp"
#include "platform/plugin/clap/ext/audio_ports_config.hpp"
#include "platform/plugin/clap/ext/latency.hpp"
#include "platform/plugin/clap/ext/note_ports.hpp"
#include "tests/host/clap_driver.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tools/host/clap_host_context.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::e2e {
namespace {

// The feature array has no length; a null pointer ends it.
std::vector<std::string> features_of(const clap::PluginDescriptor& d) {
    std::vector<std::string> result;
    for (const char* const* f = d.features; *f != nullptr; ++f) {
        result.emplace_back(*f);
    }
    return result;
}

// The names are compared as a set, so an extra export fails the test just as a missing one does.
TEST(Entry, ExportsExactlyTheFourEntryPoints) {
    // -D lists the dynamic symbols, the ones a host can look up, and --defined-only leaves out
    // those the library merely imports. The quotes keep a path with spaces in one piece.
    const std::string command = "nm -D --defined-only '" + library_path() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> symbols;
    std::array<char, 512> line{};
    while (fgets(line.data(), line.size(), pipe) != nullptr) {
        std::string text(line.data());
        // fgets keeps the newline, which would otherwise become part of the name.
        text.erase(text.find_last_not_of("\n") + 1);
        // The name is the last word of a line, after the address and the type letter.
        symbols.insert(text.substr(text.find_last_of(' ') + 1));
    }
    // A failed nm prints no symbols, so its exit status is checked before the list is judged.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(symbols, (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit",
                                              "clap_entry"}));
}

TEST(Entry, VersionFactoryAndRefusals) {
    const auto& entry = library()->entry();
    EXPECT_EQ(entry.clap_version.major, 1u);
    EXPECT_EQ(entry.clap_version.minor, 2u);
    EXPECT_EQ(entry.clap_version.revision, 2u);
    EXPECT_TRUE(entry.init("ignored")); // a second init changes nothing

    const void* factory = entry.get_factory("clap.plugin-factory");
    ASSERT_NE(factory, nullptr);
    // The host core asked for the factory by itself, and both requests must lead to the same
    // object.
    EXPECT_EQ(factory, library()->factory());
    // One character too many, one too few, an empty text and another factory: the id has to match
    // in full, so neither a prefix nor a longer text will do.
    for (const char* other : {"clap.plugin-factory ", "clap.plugin-factor", "", "clap.preset"}) {
        EXPECT_EQ(entry.get_factory(other), nullptr) << '"' << other << '"';
    }
    EXPECT_EQ(entry.get_factory(nullptr), nullptr);

    const auto* f = library()->factory();
    EXPECT_EQ(f->get_plugin_count(f), 1u);
    // With one plug-in, index 1 is the first past the end.
    EXPECT_EQ(f->get_plugin_descriptor(f, 1), nullptr);
    // This driver is here for its host context. The calls below then get a usable host, so a
    // refusal must be due to the id.
    ClapDriver host_for_context;
    const clap::Host* host = host_for_context.instance().context().host();
    // The same near misses as for the factory id: one character more, one less and nothing.
    for (const char* other : {"com.brindmoor.vorlane2", "com.brindmoor.vorlan", ""}) {
        EXPECT_EQ(f->create_plugin(f, host, other), nullptr) << '"' << other << '"';
    }
    EXPECT_EQ(f->create_plugin(f, host, nullptr), nullptr);
}

TEST(Entry, Descriptor) {
    const auto* f = library()->factory();
    const clap::PluginDescriptor* d = f->get_plugin_descriptor(f, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_STREQ(d->id, "com.brindmoor.vorlane");
    EXPECT_STREQ(d->name, "Vorlane");
    EXPECT_STREQ(d->vendor, "Brindmoor");
    EXPECT_STREQ(d->version, "0.1.0");
    EXPECT_STREQ(d->description, "Vorlane \u2014 Polyphonic scanned synthesis (mass-spring chain)");
    ASSERT_NE(d->url, nullptr);
    EXPECT_TRUE(std::string_view(d->url).starts_with("https://"));
    // Compared by content, so the two may be separate strings.
    EXPECT_STREQ(d->manual_url, d->url);
    EXPECT_EQ(d->support_url, nullptr);
    // Vectors are compared, so the order of the features matters as well as their names.
    EXPECT_EQ(features_of(*d), (std::vector<std::string>{"instrument", "synthesizer", "stereo"}));
    EXPECT_EQ(f->get_plugin_descriptor(f, 0), d); // built once
}

TEST(Entry, PortsLayoutsNotePortAndLatency) {
    ClapDriver d;
    const auto* ports = d.extension<clap::PluginAudioPorts>(clap::ext_audio_ports);
    const auto* configs = d.extension<clap::PluginAudioPortsConfig>(clap::ext_audio_ports_config);
    const auto* notes = d.extension<clap::PluginNotePorts>(clap::ext_note_ports);
    const auto* latency = d.extension<clap::PluginLatency>(clap::ext_latency);
    // Stops here if an extension is absent, since the lines below call through these pointers.
    ASSERT_TRUE(ports && configs && notes && latency);
    EXPECT_NE(d.plugin()->get_extension(d.plugin(), "clap.gui"), nullptr);
    EXPECT_EQ(d.plugin()->get_extension(d.plugin(), nullptr), nullptr);
    const clap::Plugin* p = d.plugin();

    clap::AudioPortInfo info{};
    // The second argument asks for inputs when true and outputs when false.
    ASSERT_EQ(ports->count(p, false), 1u);
    ASSERT_TRUE(ports->get(p, 0, false, &info));
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_EQ(info.flags, clap::audio_port_is_main);
    EXPECT_STREQ(info.port_type, clap::port_stereo);
    // A fresh instance uses layout 0, the one with the excite input, though nothing has been
    // selected yet.
    ASSERT_EQ(ports->count(p, true), 1u);
    ASSERT_TRUE(ports->get(p, 0, true, &info));
    EXPECT_STREQ(info.name, "Excite");
    EXPECT_EQ(info.channel_count, 2u);
    // No main flag: the excite input is an auxiliary port.
    EXPECT_EQ(info.flags, 0u);
    EXPECT_FALSE(ports->get(p, 1, true, &info));

    ASSERT_EQ(configs->count(p), 2u);
    clap::AudioPortsConfig config{};
    ASSERT_TRUE(configs->get(p, 0, &config));
    EXPECT_STREQ(config.name, "Stereo with excite input");
    EXPECT_EQ(config.input_port_count, 1u);
    EXPECT_EQ(config.output_port_count, 1u);
    // The layout has one input port but no main input, because the excite port counts only towards
    // the number.
    EXPECT_FALSE(config.has_main_input);
    // Empty, not null: some hosts read it without a check.
    ASSERT_NE(config.main_input_port_type, nullptr);
    EXPECT_STREQ(config.main_input_port_type, "");
    EXPECT_TRUE(config.has_main_output);
    EXPECT_EQ(config.main_output_channel_count, 2u);
    EXPECT_STREQ(config.main_output_port_type, clap::port_stereo);
    ASSERT_TRUE(configs->get(p, 1, &config));
    EXPECT_STREQ(config.name, "Stereo") << "an unnamed layout is described";
    ASSERT_NE(config.main_input_port_type, nullptr);
    EXPECT_STREQ(config.main_input_port_type, "");
    EXPECT_EQ(config.input_port_count, 0u);
    EXPECT_EQ(config.output_port_count, 1u);
    EXPECT_FALSE(configs->get(p, 2, &config));
    // There are two layouts, so index 2 is refused by get and select alike.
    EXPECT_FALSE(configs->select(p, 2));
    ASSERT_TRUE(configs->select(p, 1));
    // The selection shows at once in the ports extension, before any activation.
    EXPECT_EQ(ports->count(p, true), 0u);
    ASSERT_TRUE(d.activate(48000));
    // Index 0 is a valid layout, so only the active state can be the reason for this refusal.
    EXPECT_FALSE(configs->select(p, 0)) << "only while inactive";

    // Notes only come in; there is no output port for them.
    ASSERT_EQ(notes->count(p, true), 1u);
    EXPECT_EQ(notes->count(p, false), 0u);
    clap::NotePortInfo note{};
    ASSERT_TRUE(notes->get(p, 0, true, &note));
    EXPECT_STREQ(note.name, "Note Input");
    // The dialects are bits in one mask, so this says both are offered and no other.
    EXPECT_EQ(note.supported_dialects, clap::note_dialect_clap | clap::note_dialect_midi);
    EXPECT_EQ(note.preferred_dialect, clap::note_dialect_clap);
    EXPECT_FALSE(notes->get(p, 0, false, &note));
    EXPECT_EQ(latency->get(p), 0u);
}

// Memory running out anywhere while an instance is built or activated is answered as a
// refusal (null, false), never as an exception into the host; the library works on after it.
TEST(Entry, OutOfMemoryIsARefusalNeverAnException) {
    // The factory and the context are obtained before failures are switched on, so only the
    // plug-in's own work runs short of memory.
    const clap::PluginFactory* factory = library()->factory();
    const host::ClapHostContext context;
    // The number is how many allocations still succeed: 0 stops the first one, while 300 lets the
    // build get further before it fails.
    for (const std::size_t allowed : {0u, 1u, 20u, 300u}) {
        const clap::Plugin* plugin = nullptr;
        {
            // The scope ends before the check, because reporting a failure needs memory itself.
            const testing::AllocationFailure failing(allowed);
            plugin = factory->create_plugin(factory, context.host(), "com.brindmoor.vorlane");
        }
        EXPECT_EQ(plugin, nullptr) << "with " << allowed << " allocations allowed";
    }

    ClapDriver d;
    for (const std::size_t allowed : {0u, 1u}) {
        // Starts as true, so false can only come from the call.
        bool activated = true;
        {
            const testing::AllocationFailure failing(allowed);
            // Calls the plug-in's own activate, without the host core's steps around it, so the
            // answer is the plug-in's.
            activated = d.plugin()->activate(d.plugin(), 48000, 1, 1024);
        }
        EXPECT_FALSE(activated) << "with " << allowed << " allocations allowed";
    }
    EXPECT_EQ(peak(d.process(256, {note_on(0, 60)}).left), 0.0) << "a failed activation plays";
    // The same instance is used again: the failed attempts must leave it able to activate and
    // play.
    ASSERT_TRUE(d.activate(48000));
    EXPECT_GT(peak(d.render(4096, 256, {note_on(0, 60)}).left), 0.0);
}

} // namespace
} // namespace vorlane::e2e

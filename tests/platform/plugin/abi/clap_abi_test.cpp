// Our CLAP declarations against an independent copy of the CLAP 1.1.1 headers. Anything newer
// than 1.1.1 (audio-ports-config, log, param_is_enum) is checked against the documentation in
// the last test.

#include "platform/plugin/clap/ext/audio_ports.hpp"
#include "platform/plugin/clap/ext/audio_ports_config.hpp"
#include "platform/plugin/clap/ext/gui.hpp"
#include "platform/plugin/clap/ext/latency.hpp"
#include "platform/plugin/clap/ext/log.hpp"
#include "platform/plugin/clap/ext/note_ports.hpp"
#include "platform/plugin/clap/ext/params.hpp"
#include "platform/plugin/clap/ext/state.hpp"
#include "platform/plugin/clap/ext/thread_check.hpp"
#include "platform/plugin/clap/plugin.hpp"
#include "tests/platform/plugin/abi/abi_shape.hpp"

#include <gtest/gtest.h>

#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/plugin-factory.h>
#include <cstddef>

namespace clap = platform::plugin::clap;
using abi_check::shape_of;

// Compares size and alignment only, so two records with different fields can still pass; the field
// checks that follow each use close that gap. A field added on one side shows up here unless it
// fits into padding. The do/while makes the macro a single statement that takes a semicolon.
#define EXPECT_SAME_RECORD(ours, theirs)                                                           \
    do {                                                                                           \
        EXPECT_EQ(sizeof(ours), sizeof(theirs)) << #ours;                                          \
        EXPECT_EQ(alignof(ours), alignof(theirs)) << #ours;                                        \
    } while (false)

// Takes one field name for both sides, so our fields must be spelled as in CLAP or the test does
// not compile. The offset catches fields that were moved or swapped, the shape catches a changed
// type. Shapes ignore signedness and what a pointer points to: int32_t and uint32_t are both
// "int4". For a function pointer the shape lists the result and each parameter.
#define EXPECT_SAME_FIELD(ours, theirs, field)                                                     \
    do {                                                                                           \
        EXPECT_EQ(offsetof(ours, field), offsetof(theirs, field)) << #ours "::" #field;            \
        EXPECT_EQ(shape_of<decltype(ours::field)>(), shape_of<decltype(theirs::field)>())          \
            << #ours "::" #field;                                                                  \
    } while (false)

// Covers the records that plugin and host exchange to load, create and run a plugin. These cross a
// binary boundary between separately built modules, so a field at another offset would be read as
// something else without any compile error.
TEST(ClapAbi, CoreRecordsMatch) {
    EXPECT_SAME_RECORD(clap::Version, clap_version_t);
    EXPECT_SAME_FIELD(clap::Version, clap_version_t, major);
    EXPECT_SAME_FIELD(clap::Version, clap_version_t, minor);
    EXPECT_SAME_FIELD(clap::Version, clap_version_t, revision);

    // The version is three 32-bit numbers, 12 bytes, so with 8-byte pointers there are 4 bytes of
    // padding and init lands at 16. Its shape is {"bool", "ptr"}: the result, then the plugin
    // path.
    EXPECT_SAME_RECORD(clap::PluginEntry, clap_plugin_entry_t);
    EXPECT_SAME_FIELD(clap::PluginEntry, clap_plugin_entry_t, clap_version);
    EXPECT_SAME_FIELD(clap::PluginEntry, clap_plugin_entry_t, init);
    EXPECT_SAME_FIELD(clap::PluginEntry, clap_plugin_entry_t, deinit);
    EXPECT_SAME_FIELD(clap::PluginEntry, clap_plugin_entry_t, get_factory);

    // A factory is a table of function pointers that the host calls by position. Each of these
    // functions takes the factory itself as its first argument, which appears as a leading "ptr"
    // in the shape.
    EXPECT_SAME_RECORD(clap::PluginFactory, clap_plugin_factory_t);
    EXPECT_SAME_FIELD(clap::PluginFactory, clap_plugin_factory_t, get_plugin_count);
    EXPECT_SAME_FIELD(clap::PluginFactory, clap_plugin_factory_t, get_plugin_descriptor);
    EXPECT_SAME_FIELD(clap::PluginFactory, clap_plugin_factory_t, create_plugin);

    // Apart from the version, these fields are all pointers with the same shape "ptr". Swapping
    // name and vendor would leave size, alignment and shapes alone; only the offsets, looked up by
    // name, would tell.
    EXPECT_SAME_RECORD(clap::PluginDescriptor, clap_plugin_descriptor_t);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, clap_version);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, id);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, name);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, vendor);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, url);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, manual_url);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, support_url);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, version);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, description);
    EXPECT_SAME_FIELD(clap::PluginDescriptor, clap_plugin_descriptor_t, features);

    // Functions such as start_processing and reset differ in meaning but not in size, so their
    // order in the table is what counts. Shapes add the signatures: activate, for example, gives
    // {"bool", "ptr", "float8", "int4", "int4"} for plugin, sample rate and the two frame counts.
    // A float in place of the double would travel in the same kind of register but with another
    // width.
    EXPECT_SAME_RECORD(clap::Plugin, clap_plugin_t);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, desc);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, plugin_data);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, init);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, destroy);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, activate);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, deactivate);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, start_processing);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, stop_processing);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, reset);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, process);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, get_extension);
    EXPECT_SAME_FIELD(clap::Plugin, clap_plugin_t, on_main_thread);

    // The reverse direction: the host fills this table and the plugin calls through it. As in the
    // entry, the 12-byte version is followed by padding before the first pointer.
    EXPECT_SAME_RECORD(clap::Host, clap_host_t);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, clap_version);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, host_data);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, name);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, vendor);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, url);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, version);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, get_extension);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, request_restart);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, request_process);
    EXPECT_SAME_FIELD(clap::Host, clap_host_t, request_callback);

    // channel_count and latency are two 32-bit values that share one 8-byte slot, so the 64-bit
    // mask after them needs no padding. With 8-byte pointers the offsets are 0, 8, 16, 20 and 24.
    EXPECT_SAME_RECORD(clap::AudioBuffer, clap_audio_buffer_t);
    EXPECT_SAME_FIELD(clap::AudioBuffer, clap_audio_buffer_t, data32);
    EXPECT_SAME_FIELD(clap::AudioBuffer, clap_audio_buffer_t, data64);
    EXPECT_SAME_FIELD(clap::AudioBuffer, clap_audio_buffer_t, channel_count);
    EXPECT_SAME_FIELD(clap::AudioBuffer, clap_audio_buffer_t, latency);
    EXPECT_SAME_FIELD(clap::AudioBuffer, clap_audio_buffer_t, constant_mask);

    // Pointers to transport, buffers and event lists are just "ptr" here, so agreement of this
    // record says nothing about what they point to. Those records have their own checks, the
    // buffer above and the events in the next test. frames_count is 4 bytes at offset 8, and the
    // pointer after it moves up to 16.
    EXPECT_SAME_RECORD(clap::Process, clap_process_t);
    EXPECT_SAME_FIELD(clap::Process, clap_process_t, steady_time);
    EXPECT_SAME_FIELD(clap::Process, clap_process_t, frames_count);
    EXPECT_SAME_FIELD(clap::Process, clap_process_t, transport);
    EXPECT_SAME_FIELD(clap::Process, clap_process_t, audio_inputs);
    EXPECT_SAME_FIELD(clap::Process, clap_process_t, audio_outputs);
    EXPECT_SAME_FIELD(clap::Process, clap_process_t, audio_inputs_count);
    EXPECT_SAME_FIELD(clap::Process, clap_process_t, audio_outputs_count);
    EXPECT_SAME_FIELD(clap::Process, clap_process_t, in_events);
    EXPECT_SAME_FIELD(clap::Process, clap_process_t, out_events);

    // read and write have the same shape, {"int8", "ptr", "ptr", "int8"}: a signed 64-bit result,
    // the stream, the buffer and a 64-bit size. The digit counts bytes, not bits.
    EXPECT_SAME_RECORD(clap::InputStream, clap_istream_t);
    EXPECT_SAME_FIELD(clap::InputStream, clap_istream_t, ctx);
    EXPECT_SAME_FIELD(clap::InputStream, clap_istream_t, read);
    EXPECT_SAME_RECORD(clap::OutputStream, clap_ostream_t);
    EXPECT_SAME_FIELD(clap::OutputStream, clap_ostream_t, ctx);
    EXPECT_SAME_FIELD(clap::OutputStream, clap_ostream_t, write);
}

// Events are passed as a pointer to their header and then cast to the full record according to the
// type. The header therefore has to come first, and the fields after it have to be exactly where
// the other side expects them.
TEST(ClapAbi, EventRecordsMatch) {
    EXPECT_SAME_RECORD(clap::EventHeader, clap_event_header_t);
    EXPECT_SAME_FIELD(clap::EventHeader, clap_event_header_t, size);
    EXPECT_SAME_FIELD(clap::EventHeader, clap_event_header_t, time);
    EXPECT_SAME_FIELD(clap::EventHeader, clap_event_header_t, space_id);
    EXPECT_SAME_FIELD(clap::EventHeader, clap_event_header_t, type);
    EXPECT_SAME_FIELD(clap::EventHeader, clap_event_header_t, flags);

    // The header takes 16 bytes, so note_id is at 16, the three 16-bit fields at 20, 22 and 24,
    // and velocity, a double, at 32 after 6 bytes of padding. The events below are compared from
    // the first field after the header; its offset shows that the header takes up the same room.
    EXPECT_SAME_RECORD(clap::EventNote, clap_event_note_t);
    EXPECT_SAME_FIELD(clap::EventNote, clap_event_note_t, header);
    EXPECT_SAME_FIELD(clap::EventNote, clap_event_note_t, note_id);
    EXPECT_SAME_FIELD(clap::EventNote, clap_event_note_t, port_index);
    EXPECT_SAME_FIELD(clap::EventNote, clap_event_note_t, channel);
    EXPECT_SAME_FIELD(clap::EventNote, clap_event_note_t, key);
    EXPECT_SAME_FIELD(clap::EventNote, clap_event_note_t, velocity);

    // The offsets of note_id and key also fix how much room lies between them, and value has to
    // start on the next multiple of 8 after key.
    EXPECT_SAME_RECORD(clap::EventNoteExpression, clap_event_note_expression_t);
    EXPECT_SAME_FIELD(clap::EventNoteExpression, clap_event_note_expression_t, expression_id);
    EXPECT_SAME_FIELD(clap::EventNoteExpression, clap_event_note_expression_t, note_id);
    EXPECT_SAME_FIELD(clap::EventNoteExpression, clap_event_note_expression_t, key);
    EXPECT_SAME_FIELD(clap::EventNoteExpression, clap_event_note_expression_t, value);

    // The cookie is a pointer between two 32-bit numbers, so padding comes before it: param_id at
    // 16, cookie at 24, note_id at 32. Declaring the cookie as a 32-bit number would shift all
    // that follows.
    EXPECT_SAME_RECORD(clap::EventParamValue, clap_event_param_value_t);
    EXPECT_SAME_FIELD(clap::EventParamValue, clap_event_param_value_t, param_id);
    EXPECT_SAME_FIELD(clap::EventParamValue, clap_event_param_value_t, cookie);
    EXPECT_SAME_FIELD(clap::EventParamValue, clap_event_param_value_t, note_id);
    EXPECT_SAME_FIELD(clap::EventParamValue, clap_event_param_value_t, port_index);
    EXPECT_SAME_FIELD(clap::EventParamValue, clap_event_param_value_t, channel);
    EXPECT_SAME_FIELD(clap::EventParamValue, clap_event_param_value_t, key);
    EXPECT_SAME_FIELD(clap::EventParamValue, clap_event_param_value_t, value);

    // Laid out like a parameter value, but the last field is called amount. The field name is part
    // of the comparison, so this record cannot be checked with the list above.
    EXPECT_SAME_RECORD(clap::EventParamMod, clap_event_param_mod_t);
    EXPECT_SAME_FIELD(clap::EventParamMod, clap_event_param_mod_t, param_id);
    EXPECT_SAME_FIELD(clap::EventParamMod, clap_event_param_mod_t, cookie);
    EXPECT_SAME_FIELD(clap::EventParamMod, clap_event_param_mod_t, key);
    EXPECT_SAME_FIELD(clap::EventParamMod, clap_event_param_mod_t, amount);

    // One record serves both gesture begin and gesture end; the type in the header tells them
    // apart.
    EXPECT_SAME_RECORD(clap::EventParamGesture, clap_event_param_gesture_t);
    EXPECT_SAME_FIELD(clap::EventParamGesture, clap_event_param_gesture_t, param_id);

    // Positions in beats and seconds are 64-bit fixed-point integers, while tempo and tempo_inc
    // are doubles. They have the same size and alignment, so offsets alone could not tell a
    // mix-up; the shapes "int8" and "float8" can. The 32-bit flags at 16 leave padding before the
    // first position at 24.
    EXPECT_SAME_RECORD(clap::EventTransport, clap_event_transport_t);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, flags);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, song_pos_beats);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, song_pos_seconds);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, tempo);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, tempo_inc);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, loop_start_beats);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, loop_end_beats);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, loop_start_seconds);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, loop_end_seconds);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, bar_start);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, bar_number);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, tsig_num);
    EXPECT_SAME_FIELD(clap::EventTransport, clap_event_transport_t, tsig_denom);

    // The array shape holds the total size in bytes: three MIDI bytes give "array3". They follow
    // the 16-bit port index directly, since bytes need no alignment.
    EXPECT_SAME_RECORD(clap::EventMidi, clap_event_midi_t);
    EXPECT_SAME_FIELD(clap::EventMidi, clap_event_midi_t, port_index);
    EXPECT_SAME_FIELD(clap::EventMidi, clap_event_midi_t, data);
    // Here the data is a pointer and not an array, so the bytes stay outside the event and size
    // gives their number.
    EXPECT_SAME_RECORD(clap::EventMidiSysex, clap_event_midi_sysex_t);
    EXPECT_SAME_FIELD(clap::EventMidiSysex, clap_event_midi_sysex_t, port_index);
    EXPECT_SAME_FIELD(clap::EventMidiSysex, clap_event_midi_sysex_t, buffer);
    EXPECT_SAME_FIELD(clap::EventMidiSysex, clap_event_midi_sysex_t, size);
    // Four 32-bit words give "array16". They need 4-byte alignment, so data starts at 20, 2 bytes
    // after the end of the port index.
    EXPECT_SAME_RECORD(clap::EventMidi2, clap_event_midi2_t);
    EXPECT_SAME_FIELD(clap::EventMidi2, clap_event_midi2_t, port_index);
    EXPECT_SAME_FIELD(clap::EventMidi2, clap_event_midi2_t, data);

    // An event list is a context pointer plus functions, so each side can store its events as it
    // likes. get returns a pointer to a header, and try_push returns a bool because the list may
    // refuse an event.
    EXPECT_SAME_RECORD(clap::InputEvents, clap_input_events_t);
    EXPECT_SAME_FIELD(clap::InputEvents, clap_input_events_t, ctx);
    EXPECT_SAME_FIELD(clap::InputEvents, clap_input_events_t, size);
    EXPECT_SAME_FIELD(clap::InputEvents, clap_input_events_t, get);
    EXPECT_SAME_RECORD(clap::OutputEvents, clap_output_events_t);
    EXPECT_SAME_FIELD(clap::OutputEvents, clap_output_events_t, ctx);
    EXPECT_SAME_FIELD(clap::OutputEvents, clap_output_events_t, try_push);
}

// Extensions are tables of functions fetched by identifier at run time through a void pointer. The
// compiler cannot check that cast, which leaves these comparisons to do it. The plugin's table and
// the host's table of an extension are separate records.
TEST(ClapAbi, ExtensionRecordsMatch) {
    // name and module are stored inside the record, so the buffer lengths are part of the layout.
    // A name of another length would change its "array256" shape and also shift module and the
    // three doubles behind it.
    EXPECT_SAME_RECORD(clap::ParamInfo, clap_param_info_t);
    EXPECT_SAME_FIELD(clap::ParamInfo, clap_param_info_t, id);
    EXPECT_SAME_FIELD(clap::ParamInfo, clap_param_info_t, flags);
    EXPECT_SAME_FIELD(clap::ParamInfo, clap_param_info_t, cookie);
    EXPECT_SAME_FIELD(clap::ParamInfo, clap_param_info_t, name);
    EXPECT_SAME_FIELD(clap::ParamInfo, clap_param_info_t, module);
    EXPECT_SAME_FIELD(clap::ParamInfo, clap_param_info_t, min_value);
    EXPECT_SAME_FIELD(clap::ParamInfo, clap_param_info_t, max_value);
    EXPECT_SAME_FIELD(clap::ParamInfo, clap_param_info_t, default_value);

    // value_to_text takes the value as a double, giving "float8", while get_value and
    // text_to_value hand it back through a pointer, giving "ptr". Mixing up the two forms would
    // pass a number where an address is expected.
    EXPECT_SAME_RECORD(clap::PluginParams, clap_plugin_params_t);
    EXPECT_SAME_FIELD(clap::PluginParams, clap_plugin_params_t, count);
    EXPECT_SAME_FIELD(clap::PluginParams, clap_plugin_params_t, get_info);
    EXPECT_SAME_FIELD(clap::PluginParams, clap_plugin_params_t, get_value);
    EXPECT_SAME_FIELD(clap::PluginParams, clap_plugin_params_t, value_to_text);
    EXPECT_SAME_FIELD(clap::PluginParams, clap_plugin_params_t, text_to_value);
    EXPECT_SAME_FIELD(clap::PluginParams, clap_plugin_params_t, flush);
    EXPECT_SAME_RECORD(clap::HostParams, clap_host_params_t);
    EXPECT_SAME_FIELD(clap::HostParams, clap_host_params_t, rescan);
    EXPECT_SAME_FIELD(clap::HostParams, clap_host_params_t, clear);
    EXPECT_SAME_FIELD(clap::HostParams, clap_host_params_t, request_flush);

    // save and load differ only in the kind of stream they take and have the same shape, so it is
    // the offsets that keep them apart.
    EXPECT_SAME_RECORD(clap::PluginState, clap_plugin_state_t);
    EXPECT_SAME_FIELD(clap::PluginState, clap_plugin_state_t, save);
    EXPECT_SAME_FIELD(clap::PluginState, clap_plugin_state_t, load);
    EXPECT_SAME_RECORD(clap::HostState, clap_host_state_t);
    EXPECT_SAME_FIELD(clap::HostState, clap_host_state_t, mark_dirty);

    // With a 256-byte name the offsets are 0, 4, 260, 264, 272 and 280. port_type is a pointer and
    // skips 4 bytes after channel_count; in_place_pair then ends at 284, and the record is filled
    // up to 288 for its 8-byte alignment.
    EXPECT_SAME_RECORD(clap::AudioPortInfo, clap_audio_port_info_t);
    EXPECT_SAME_FIELD(clap::AudioPortInfo, clap_audio_port_info_t, id);
    EXPECT_SAME_FIELD(clap::AudioPortInfo, clap_audio_port_info_t, name);
    EXPECT_SAME_FIELD(clap::AudioPortInfo, clap_audio_port_info_t, flags);
    EXPECT_SAME_FIELD(clap::AudioPortInfo, clap_audio_port_info_t, channel_count);
    EXPECT_SAME_FIELD(clap::AudioPortInfo, clap_audio_port_info_t, port_type);
    EXPECT_SAME_FIELD(clap::AudioPortInfo, clap_audio_port_info_t, in_place_pair);
    // get takes an index and a flag for input or output, so its shape is {"bool", "ptr", "int4",
    // "bool", "ptr"}. The bool keeps a shape of its own, so an int in its place would not pass.
    EXPECT_SAME_RECORD(clap::PluginAudioPorts, clap_plugin_audio_ports_t);
    EXPECT_SAME_FIELD(clap::PluginAudioPorts, clap_plugin_audio_ports_t, count);
    EXPECT_SAME_FIELD(clap::PluginAudioPorts, clap_plugin_audio_ports_t, get);
    EXPECT_SAME_RECORD(clap::HostAudioPorts, clap_host_audio_ports_t);
    EXPECT_SAME_FIELD(clap::HostAudioPorts, clap_host_audio_ports_t, is_rescan_flag_supported);
    EXPECT_SAME_FIELD(clap::HostAudioPorts, clap_host_audio_ports_t, rescan);

    // Unlike the audio port, this record has no pointer: three 32-bit numbers and the name make
    // 268 bytes with an alignment of 4.
    EXPECT_SAME_RECORD(clap::NotePortInfo, clap_note_port_info_t);
    EXPECT_SAME_FIELD(clap::NotePortInfo, clap_note_port_info_t, id);
    EXPECT_SAME_FIELD(clap::NotePortInfo, clap_note_port_info_t, supported_dialects);
    EXPECT_SAME_FIELD(clap::NotePortInfo, clap_note_port_info_t, preferred_dialect);
    EXPECT_SAME_FIELD(clap::NotePortInfo, clap_note_port_info_t, name);
    EXPECT_SAME_RECORD(clap::PluginNotePorts, clap_plugin_note_ports_t);
    EXPECT_SAME_FIELD(clap::PluginNotePorts, clap_plugin_note_ports_t, count);
    EXPECT_SAME_FIELD(clap::PluginNotePorts, clap_plugin_note_ports_t, get);
    EXPECT_SAME_RECORD(clap::HostNotePorts, clap_host_note_ports_t);
    EXPECT_SAME_FIELD(clap::HostNotePorts, clap_host_note_ports_t, supported_dialects);
    EXPECT_SAME_FIELD(clap::HostNotePorts, clap_host_note_ports_t, rescan);

    // A table with one function is as large as one pointer, so the size says little. The shape
    // does the work: get returns a 32-bit count, "int4", and changed returns nothing, "void".
    EXPECT_SAME_RECORD(clap::PluginLatency, clap_plugin_latency_t);
    EXPECT_SAME_FIELD(clap::PluginLatency, clap_plugin_latency_t, get);
    EXPECT_SAME_RECORD(clap::HostLatency, clap_host_latency_t);
    EXPECT_SAME_FIELD(clap::HostLatency, clap_host_latency_t, changed);

    EXPECT_SAME_RECORD(clap::HostThreadCheck, clap_host_thread_check_t);
    EXPECT_SAME_FIELD(clap::HostThreadCheck, clap_host_thread_check_t, is_main_thread);
    EXPECT_SAME_FIELD(clap::HostThreadCheck, clap_host_thread_check_t, is_audio_thread);

    // The window handle is a union, so x11 and ptr must have the same offset, right after the api
    // string that says which member is in use. x11 is an unsigned long and has the shape of an
    // integer, "int8" on 64-bit Linux, while ptr has "ptr".
    EXPECT_SAME_RECORD(clap::Window, clap_window_t);
    EXPECT_SAME_FIELD(clap::Window, clap_window_t, api);
    EXPECT_SAME_FIELD(clap::Window, clap_window_t, x11);
    EXPECT_SAME_FIELD(clap::Window, clap_window_t, ptr);
    // Three bools fill bytes 0 to 2, one byte of padding follows, and the two ratio numbers are at
    // 4 and 8. Widening the bools to int would show in both offsets and shapes.
    EXPECT_SAME_RECORD(clap::GuiResizeHints, clap_gui_resize_hints_t);
    EXPECT_SAME_FIELD(clap::GuiResizeHints, clap_gui_resize_hints_t, can_resize_horizontally);
    EXPECT_SAME_FIELD(clap::GuiResizeHints, clap_gui_resize_hints_t, can_resize_vertically);
    EXPECT_SAME_FIELD(clap::GuiResizeHints, clap_gui_resize_hints_t, preserve_aspect_ratio);
    EXPECT_SAME_FIELD(clap::GuiResizeHints, clap_gui_resize_hints_t, aspect_ratio_width);
    EXPECT_SAME_FIELD(clap::GuiResizeHints, clap_gui_resize_hints_t, aspect_ratio_height);
    // The longest table, and several neighbours such as show and hide share a signature. A missing
    // or extra entry would make the host call the function next to the one it meant; comparing
    // each offset by name rules that out.
    EXPECT_SAME_RECORD(clap::PluginGui, clap_plugin_gui_t);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, is_api_supported);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, get_preferred_api);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, create);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, destroy);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, set_scale);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, get_size);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, can_resize);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, get_resize_hints);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, adjust_size);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, set_size);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, set_parent);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, set_transient);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, suggest_title);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, show);
    EXPECT_SAME_FIELD(clap::PluginGui, clap_plugin_gui_t, hide);
    // closed takes a bool besides the host, and request_resize takes two 32-bit sizes. The request
    // functions return a bool because the host may refuse.
    EXPECT_SAME_RECORD(clap::HostGui, clap_host_gui_t);
    EXPECT_SAME_FIELD(clap::HostGui, clap_host_gui_t, resize_hints_changed);
    EXPECT_SAME_FIELD(clap::HostGui, clap_host_gui_t, request_resize);
    EXPECT_SAME_FIELD(clap::HostGui, clap_host_gui_t, request_show);
    EXPECT_SAME_FIELD(clap::HostGui, clap_host_gui_t, request_hide);
    EXPECT_SAME_FIELD(clap::HostGui, clap_host_gui_t, closed);
}

// Layouts can agree while the numbers put into them do not, so flags, event types and status codes
// are compared by value. A wrong constant would still compile and would only be misread on the
// other side.
TEST(ClapAbi, ConstantsMatch) {
    EXPECT_EQ(clap::invalid_id, CLAP_INVALID_ID);
    // The cast turns the CLAP side into an unsigned 32-bit number, so that the comparison does not
    // mix signedness.
    EXPECT_EQ(clap::name_size, static_cast<std::uint32_t>(CLAP_NAME_SIZE));
    EXPECT_EQ(clap::path_size, static_cast<std::uint32_t>(CLAP_PATH_SIZE));
    EXPECT_EQ(clap::core_event_space_id, CLAP_CORE_EVENT_SPACE_ID);

    // Converting to long lets constants of different enums and integer types share one table.
    // fixed_point_factor appears twice because our single constant stands for both the beat and
    // the second factor. CLAP defines those as 1 << 31, which does not fit a signed 32-bit number,
    // so this relies on a 64-bit long as on Linux.
    const std::pair<long, long> values[] = {
        {clap::event_is_live, CLAP_EVENT_IS_LIVE},
        {clap::event_dont_record, CLAP_EVENT_DONT_RECORD},
        {clap::event_note_on, CLAP_EVENT_NOTE_ON},
        {clap::event_note_off, CLAP_EVENT_NOTE_OFF},
        {clap::event_note_choke, CLAP_EVENT_NOTE_CHOKE},
        {clap::event_note_end, CLAP_EVENT_NOTE_END},
        {clap::event_note_expression, CLAP_EVENT_NOTE_EXPRESSION},
        {clap::event_param_value, CLAP_EVENT_PARAM_VALUE},
        {clap::event_param_mod, CLAP_EVENT_PARAM_MOD},
        {clap::event_param_gesture_begin, CLAP_EVENT_PARAM_GESTURE_BEGIN},
        {clap::event_param_gesture_end, CLAP_EVENT_PARAM_GESTURE_END},
        {clap::event_transport, CLAP_EVENT_TRANSPORT},
        {clap::event_midi, CLAP_EVENT_MIDI},
        {clap::event_midi_sysex, CLAP_EVENT_MIDI_SYSEX},
        {clap::event_midi2, CLAP_EVENT_MIDI2},
        {clap::transport_has_tempo, CLAP_TRANSPORT_HAS_TEMPO},
        {clap::transport_has_beats_timeline, CLAP_TRANSPORT_HAS_BEATS_TIMELINE},
        {clap::transport_has_seconds_timeline, CLAP_TRANSPORT_HAS_SECONDS_TIMELINE},
        {clap::transport_has_time_signature, CLAP_TRANSPORT_HAS_TIME_SIGNATURE},
        {clap::transport_is_playing, CLAP_TRANSPORT_IS_PLAYING},
        {clap::transport_is_recording, CLAP_TRANSPORT_IS_RECORDING},
        {clap::transport_is_loop_active, CLAP_TRANSPORT_IS_LOOP_ACTIVE},
        {clap::transport_is_within_pre_roll, CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL},
        {clap::fixed_point_factor, CLAP_BEATTIME_FACTOR},
        {clap::fixed_point_factor, CLAP_SECTIME_FACTOR},
        {clap::process_error, CLAP_PROCESS_ERROR},
        {clap::process_continue, CLAP_PROCESS_CONTINUE},
        {clap::process_continue_if_not_quiet, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET},
        {clap::process_tail, CLAP_PROCESS_TAIL},
        {clap::process_sleep, CLAP_PROCESS_SLEEP},
        {clap::param_is_stepped, CLAP_PARAM_IS_STEPPED},
        {clap::param_is_periodic, CLAP_PARAM_IS_PERIODIC},
        {clap::param_is_hidden, CLAP_PARAM_IS_HIDDEN},
        {clap::param_is_readonly, CLAP_PARAM_IS_READONLY},
        {clap::param_is_bypass, CLAP_PARAM_IS_BYPASS},
        {clap::param_is_automatable, CLAP_PARAM_IS_AUTOMATABLE},
        {clap::param_is_automatable_per_note_id, CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID},
        {clap::param_is_automatable_per_key, CLAP_PARAM_IS_AUTOMATABLE_PER_KEY},
        {clap::param_is_automatable_per_channel, CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL},
        {clap::param_is_automatable_per_port, CLAP_PARAM_IS_AUTOMATABLE_PER_PORT},
        {clap::param_is_modulatable, CLAP_PARAM_IS_MODULATABLE},
        {clap::param_is_modulatable_per_note_id, CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID},
        {clap::param_is_modulatable_per_key, CLAP_PARAM_IS_MODULATABLE_PER_KEY},
        {clap::param_is_modulatable_per_channel, CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL},
        {clap::param_is_modulatable_per_port, CLAP_PARAM_IS_MODULATABLE_PER_PORT},
        {clap::param_requires_process, CLAP_PARAM_REQUIRES_PROCESS},
        {clap::param_rescan_values, CLAP_PARAM_RESCAN_VALUES},
        {clap::param_rescan_text, CLAP_PARAM_RESCAN_TEXT},
        {clap::param_rescan_info, CLAP_PARAM_RESCAN_INFO},
        {clap::param_rescan_all, CLAP_PARAM_RESCAN_ALL},
        {clap::param_clear_all, CLAP_PARAM_CLEAR_ALL},
        {clap::param_clear_automations, CLAP_PARAM_CLEAR_AUTOMATIONS},
        {clap::param_clear_modulations, CLAP_PARAM_CLEAR_MODULATIONS},
        {clap::audio_port_is_main, CLAP_AUDIO_PORT_IS_MAIN},
        {clap::audio_port_supports_64bits, CLAP_AUDIO_PORT_SUPPORTS_64BITS},
        {clap::audio_port_prefers_64bits, CLAP_AUDIO_PORT_PREFERS_64BITS},
        {clap::audio_port_requires_common_sample_size, CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE},
        {clap::audio_ports_rescan_names, CLAP_AUDIO_PORTS_RESCAN_NAMES},
        {clap::audio_ports_rescan_flags, CLAP_AUDIO_PORTS_RESCAN_FLAGS},
        {clap::audio_ports_rescan_channel_count, CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT},
        {clap::audio_ports_rescan_port_type, CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE},
        {clap::audio_ports_rescan_in_place_pair, CLAP_AUDIO_PORTS_RESCAN_IN_PLACE_PAIR},
        {clap::audio_ports_rescan_list, CLAP_AUDIO_PORTS_RESCAN_LIST},
        {clap::note_dialect_clap, CLAP_NOTE_DIALECT_CLAP},
        {clap::note_dialect_midi, CLAP_NOTE_DIALECT_MIDI},
        {clap::note_dialect_midi_mpe, CLAP_NOTE_DIALECT_MIDI_MPE},
        {clap::note_dialect_midi2, CLAP_NOTE_DIALECT_MIDI2},
        {clap::note_ports_rescan_all, CLAP_NOTE_PORTS_RESCAN_ALL},
        {clap::note_ports_rescan_names, CLAP_NOTE_PORTS_RESCAN_NAMES},
    };
    // Walks by index so that a failure can name the row, counted from 0: "constant #8" is
    // event_param_mod. Inserting a row shifts the numbers of those after it.
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(values[i].first, values[i].second) << "constant #" << i;
}

// Extensions, port types and window systems are looked up by string. A single wrong letter would
// not fail to compile; the other side would just answer that it does not know the name.
TEST(ClapAbi, IdentifierStringsMatch) {
    const std::pair<const char*, const char*> ids[] = {
        {clap::plugin_factory_id, CLAP_PLUGIN_FACTORY_ID},
        {clap::ext_params, CLAP_EXT_PARAMS},
        {clap::ext_state, CLAP_EXT_STATE},
        {clap::ext_audio_ports, CLAP_EXT_AUDIO_PORTS},
        {clap::ext_note_ports, CLAP_EXT_NOTE_PORTS},
        {clap::ext_latency, CLAP_EXT_LATENCY},
        {clap::ext_gui, CLAP_EXT_GUI},
        {clap::ext_thread_check, CLAP_EXT_THREAD_CHECK},
        {clap::port_mono, CLAP_PORT_MONO},
        {clap::port_stereo, CLAP_PORT_STEREO},
        {clap::window_api_x11, CLAP_WINDOW_API_X11},
        {clap::window_api_wayland, CLAP_WINDOW_API_WAYLAND},
        {clap::window_api_win32, CLAP_WINDOW_API_WIN32},
        {clap::window_api_cocoa, CLAP_WINDOW_API_COCOA},
    };
    // Compares characters, not addresses, since the two literals may be stored in different
    // places.
    for (const auto& [ours, theirs] : ids)
        EXPECT_STREQ(ours, theirs);
}

// Not in the 1.1.1 copy: the values and layouts of the CLAP documentation, written out here.
TEST(ClapAbi, NewerDeclarationsMatchTheDocumentation) {
    // The version we declare is 1.2.2, newer than the header copy, so it is compared with plain
    // numbers and not with that copy's version macro.
    EXPECT_EQ(clap::version.major, 1u);
    EXPECT_EQ(clap::version.minor, 2u);
    EXPECT_EQ(clap::version.revision, 2u);
    // Bit 16, or 65536, which must not collide with any of the flags compared in the constants
    // test.
    EXPECT_EQ(clap::param_is_enum, 1u << 16);
    EXPECT_STREQ(clap::ext_log, "clap.log");
    EXPECT_STREQ(clap::ext_audio_ports_config, "clap.audio-ports-config");
    // Severities are passed to the host as plain 32-bit integers. The numbers are written out on
    // the right so that reordering our declarations cannot change them unnoticed.
    const std::pair<long, long> severities[] = {
        {clap::log_debug, 0},
        {clap::log_info, 1},
        {clap::log_warning, 2},
        {clap::log_error, 3},
        {clap::log_fatal, 4},
        {clap::log_host_misbehaving, 5},
        {clap::log_plugin_misbehaving, 6},
    };
    for (const auto& [ours, documented] : severities)
        EXPECT_EQ(ours, documented);

    // id, name[256], input/output port counts, then main input and main output as
    // (bool, channel count, port type pointer) each, natural alignment.
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, id), 0u);
    // id takes 4 bytes, and the 256 bytes of name need no alignment, so they run from 4 to 260,
    // where the first port count can follow without a gap.
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, name), 4u);
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, input_port_count), 260u);
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, output_port_count), 264u);
    // The bool takes one byte at 268; three bytes of padding bring the channel count to 272.
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, has_main_input), 268u);
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, main_input_channel_count), 272u);
    // The channel count ends at 276, but an 8-byte pointer needs a multiple of 8, so 4 more bytes
    // are skipped and the port type is at 280. These numbers therefore hold only where pointers
    // are 8 bytes.
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, main_input_port_type), 280u);
    // The same three fields again, this time without a gap before the pointer: the bool is at 288,
    // the count at 292, and 292 + 4 = 296 is already a multiple of 8.
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, has_main_output), 288u);
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, main_output_channel_count), 292u);
    EXPECT_EQ(offsetof(clap::AudioPortsConfig, main_output_port_type), 296u);
    // The last pointer ends at 296 + 8 = 304, itself a multiple of 8, so there is no padding at
    // the end.
    EXPECT_EQ(sizeof(clap::AudioPortsConfig), 304u);
    // The plugin's table holds three function pointers, the host's table and the log table one
    // each. A further entry would change the size even if it were not named here.
    EXPECT_EQ(sizeof(clap::PluginAudioPortsConfig), 3 * sizeof(void*));
    EXPECT_EQ(sizeof(clap::HostAudioPortsConfig), sizeof(void*));
    EXPECT_EQ(sizeof(clap::HostLog), sizeof(void*));
    using ConfigGet = bool (*)(const clap::Plugin*, std::uint32_t, clap::AudioPortsConfig*);
    using ConfigSelect = bool (*)(const clap::Plugin*, clap::Id);
    using LogFn = void (*)(const clap::Host*, std::int32_t, const char*);
    // Without a header to compare with, the aliases above spell out the documented signatures.
    // ConfigGet gives {"bool", "ptr", "int4", "ptr"} and LogFn gives {"void", "ptr", "int4",
    // "ptr"}, so a changed result, parameter count or width fails here.
    EXPECT_EQ(shape_of<decltype(clap::PluginAudioPortsConfig::get)>(), shape_of<ConfigGet>());
    EXPECT_EQ(shape_of<decltype(clap::PluginAudioPortsConfig::select)>(), shape_of<ConfigSelect>());
    EXPECT_EQ(shape_of<decltype(clap::HostLog::log)>(), shape_of<LogFn>());
}

// Our VST3 declarations against an independently written C interface: record layouts, the
// vtable slot and register shape of every method, interface ids and constants.

#include "platform/plugin/vst3/audio_processor.hpp"
#include "platform/plugin/vst3/component.hpp"
#include "platform/plugin/vst3/edit_controller.hpp"
#include "platform/plugin/vst3/factory.hpp"
#include "platform/plugin/vst3/host_application.hpp"
#include "platform/plugin/vst3/plug_view.hpp"
#include "platform/plugin/vst3/run_loop.hpp"
#include "platform/plugin/vst3/unit_info.hpp"
#include "tests/platform/plugin/abi/abi_shape.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <travesty/audio_processor.h>
#include <travesty/base.h>
#include <travesty/bstream.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/events.h>
#include <travesty/factory.h>
#include <travesty/host.h>
#include <travesty/unit.h>
#include <travesty/view.h>

namespace vst3 = platform::plugin::vst3;
using abi_check::shape_of;
using abi_check::vtable_slot;

// Size and alignment catch a record that grew, shrank or is packed differently, but not two
// equal-sized fields that changed places, so use it together with EXPECT_SAME_FIELD. The checks
// are non-fatal, so one run reports further mismatches too, and do/while(false) lets the macro
// stand as one statement before a semicolon.
#define EXPECT_SAME_RECORD(ours, theirs)                                                           \
    do {                                                                                           \
        EXPECT_EQ(sizeof(ours), sizeof(theirs)) << #ours;                                          \
        EXPECT_EQ(alignof(ours), alignof(theirs)) << #ours;                                        \
    } while (false)

// Offset and shape are both needed. A 32-bit field followed by four bytes of padding has the same
// offset, and leaves the same record size, as a 64-bit field in its place; the shape is what can
// tell them apart. The two field names are separate arguments because the interfaces often name
// the same field differently.
#define EXPECT_SAME_FIELD(ours, our_field, theirs, their_field)                                    \
    do {                                                                                           \
        EXPECT_EQ(offsetof(ours, our_field), offsetof(theirs, their_field))                        \
            << #ours "::" #our_field;                                                              \
        EXPECT_EQ(shape_of<decltype(ours::our_field)>(),                                           \
                  shape_of<decltype(theirs::their_field)>())                                       \
            << #ours "::" #our_field;                                                              \
    } while (false)

// The C tables list each interface's own methods; `before` is the size of the tables of its
// bases, which come first in the vtable.
#define EXPECT_SAME_METHOD(ours, our_method, before, table, their_method)                          \
    do {                                                                                           \
        EXPECT_EQ(vtable_slot(&ours::our_method),                                                  \
                  static_cast<std::ptrdiff_t>(((before) + offsetof(table, their_method)) /         \
                                              sizeof(void*)))                                      \
            << #ours "::" #our_method;                                                             \
        EXPECT_EQ(shape_of<decltype(&ours::our_method)>(),                                         \
                  shape_of<decltype(table::their_method)>())                                       \
            << #ours "::" #our_method;                                                             \
    } while (false)

namespace {

// The three entries query_interface, ref and unref open the vtable of each interface here. With
// 8-byte pointers this is 24 bytes, so an interface that derives directly from FUnknown has its
// first own method in slot 24 / 8 = 3.
constexpr std::size_t unknown_size = sizeof(v3_funknown);
// IPluginBase adds initialize and terminate, which makes 24 + 16 = 40 bytes with 8-byte pointers.
// The first own method of an interface derived from it is therefore in slot 5.
constexpr std::size_t plugin_base_size = unknown_size + sizeof(v3_plugin_base);

// The length is written out because an array parameter decays to a pointer, so sizeof(theirs)
// would give the size of a pointer and compare too few bytes. memcmp looks at raw bytes, so it
// does not matter whether the two sides store them as signed or unsigned characters. Both
// arguments must point at 16 readable bytes.
bool same_id(const vst3::Uid& ours, const v3_tuid theirs) {
    return std::memcmp(ours.data(), theirs, 16) == 0;
}

} // namespace

// An interface is requested by these 16 bytes alone: one wrong byte still compiles, but
// query_interface on the other side would no longer recognise the request. When an interface is
// added to our headers, add its id here as well as its methods in VtablesMatch.
TEST(Vst3Abi, InterfaceIdsMatch) {
    EXPECT_TRUE(same_id(vst3::FUnknown::iid, v3_funknown_iid));
    EXPECT_TRUE(same_id(vst3::IPluginBase::iid, v3_plugin_base_iid));
    EXPECT_TRUE(same_id(vst3::IPluginFactory::iid, v3_plugin_factory_iid));
    EXPECT_TRUE(same_id(vst3::IPluginFactory2::iid, v3_plugin_factory_2_iid));
    EXPECT_TRUE(same_id(vst3::IComponent::iid, v3_component_iid));
    EXPECT_TRUE(same_id(vst3::IAudioProcessor::iid, v3_audio_processor_iid));
    EXPECT_TRUE(
        same_id(vst3::IProcessContextRequirements::iid, v3_process_context_requirements_iid));
    EXPECT_TRUE(same_id(vst3::IEditController::iid, v3_edit_controller_iid));
    EXPECT_TRUE(same_id(vst3::IComponentHandler::iid, v3_component_handler_iid));
    EXPECT_TRUE(same_id(vst3::IMidiMapping::iid, v3_midi_mapping_iid));
    EXPECT_TRUE(same_id(vst3::IUnitInfo::iid, v3_unit_information_iid));
    EXPECT_TRUE(same_id(vst3::IParameterChanges::iid, v3_param_changes_iid));
    EXPECT_TRUE(same_id(vst3::IParamValueQueue::iid, v3_param_value_queue_iid));
    EXPECT_TRUE(same_id(vst3::IEventList::iid, v3_event_list_iid));
    EXPECT_TRUE(same_id(vst3::IBStream::iid, v3_bstream_iid));
    EXPECT_TRUE(same_id(vst3::IPlugView::iid, v3_plugin_view_iid));
    EXPECT_TRUE(same_id(vst3::IPlugFrame::iid, v3_plugin_frame_iid));
    EXPECT_TRUE(same_id(vst3::IHostApplication::iid, v3_host_application_iid));
    EXPECT_TRUE(same_id(vst3::IPlugViewContentScaleSupport::iid, v3_plugin_view_content_scale_iid));
    EXPECT_TRUE(same_id(vst3::IEventHandler::iid, v3_event_handler_iid));
    EXPECT_TRUE(same_id(vst3::ITimerHandler::iid, v3_timer_handler_iid));
    EXPECT_TRUE(same_id(vst3::IRunLoop::iid, v3_run_loop_iid));
}

// Covers make_uid and matches themselves, while InterfaceIdsMatch covers the ids declared with our
// interfaces.
TEST(Vst3Abi, UidMatchesOnlyItsOwnBytes) {
    // Words are laid out most significant byte first: 0x01020304 gives the bytes 1, 2, 3, 4 and
    // the last word ends in 0x10, which is 16. Byte i is therefore i + 1, and since the 16 values
    // are distinct, swapped bytes or swapped words show up in the loop below.
    const auto id = vst3::make_uid(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(id.bytes[static_cast<std::size_t>(i)], static_cast<char>(i + 1));
    EXPECT_TRUE(id.matches(id.data()));
    EXPECT_FALSE(id.matches(vst3::IComponent::iid.data()));
    // A null id has to compare as different without being read, so matches must test the pointer
    // before it looks at the bytes.
    EXPECT_FALSE(id.matches(nullptr));
}

// A virtual call is a fixed slot number plus a register layout, and neither side can check the
// other at run time. Reordering two virtual functions in our headers, or inserting one in the
// middle, moves the slots behind it; these checks then fail at the methods that moved. The shape
// check treats a reference on our side like a pointer on the C side, as with the outputs of
// get_point.
TEST(Vst3Abi, VtablesMatch) {
    // FUnknown has no base, hence `before` is 0 and its methods take slots 0, 1 and 2 in this
    // order.
    EXPECT_SAME_METHOD(vst3::FUnknown, query_interface, 0, v3_funknown, query_interface);
    EXPECT_SAME_METHOD(vst3::FUnknown, add_ref, 0, v3_funknown, ref);
    EXPECT_SAME_METHOD(vst3::FUnknown, release, 0, v3_funknown, unref);
    // Slots continue after the FUnknown entries: initialize is (24 + 0) / 8 = 3 and terminate is
    // (24 + 8) / 8 = 4 with 8-byte pointers.
    EXPECT_SAME_METHOD(vst3::IPluginBase, initialize, unknown_size, v3_plugin_base, initialize);
    EXPECT_SAME_METHOD(vst3::IPluginBase, terminate, unknown_size, v3_plugin_base, terminate);

    using F = v3_plugin_factory;
    // The factory derives from FUnknown directly and not from IPluginBase, so its own methods
    // begin at slot 3.
    EXPECT_SAME_METHOD(vst3::IPluginFactory, get_factory_info, unknown_size, F, get_factory_info);
    EXPECT_SAME_METHOD(vst3::IPluginFactory, count_classes, unknown_size, F, num_classes);
    EXPECT_SAME_METHOD(vst3::IPluginFactory, get_class_info, unknown_size, F, get_class_info);
    EXPECT_SAME_METHOD(vst3::IPluginFactory, create_instance, unknown_size, F, create_instance);
    // The second factory interface extends the first, so the four methods of the first count as
    // base entries as well: 24 + 32 = 56 bytes, slot 7 with 8-byte pointers. Passing unknown_size
    // here would compare against slot 3, which belongs to get_factory_info.
    EXPECT_SAME_METHOD(vst3::IPluginFactory2, get_class_info2, unknown_size + sizeof(F),
                       v3_plugin_factory_2, get_class_info_2);

    using C = v3_component;
    // Use this offset for interfaces that derive from IPluginBase, which are IComponent and
    // IEditController in this test; the others below start from `u`. A wrong choice shifts the
    // expected slot by two and fails although the declaration may be right.
    const auto cb = plugin_base_size;
    EXPECT_SAME_METHOD(vst3::IComponent, get_controller_class_id, cb, C, get_controller_class_id);
    EXPECT_SAME_METHOD(vst3::IComponent, set_io_mode, cb, C, set_io_mode);
    EXPECT_SAME_METHOD(vst3::IComponent, get_bus_count, cb, C, get_bus_count);
    EXPECT_SAME_METHOD(vst3::IComponent, get_bus_info, cb, C, get_bus_info);
    EXPECT_SAME_METHOD(vst3::IComponent, get_routing_info, cb, C, get_routing_info);
    EXPECT_SAME_METHOD(vst3::IComponent, activate_bus, cb, C, activate_bus);
    EXPECT_SAME_METHOD(vst3::IComponent, set_active, cb, C, set_active);
    // The state methods close the component table, in slots 12 and 13. IEditController declares
    // methods with the same names in slots 6 and 7, so the two pairs are checked separately.
    EXPECT_SAME_METHOD(vst3::IComponent, set_state, cb, C, set_state);
    EXPECT_SAME_METHOD(vst3::IComponent, get_state, cb, C, get_state);

    using A = v3_audio_processor;
    // Base size for interfaces that sit directly on FUnknown, so their first own method is
    // expected in slot 3.
    const auto u = unknown_size;
    EXPECT_SAME_METHOD(vst3::IAudioProcessor, set_bus_arrangements, u, A, set_bus_arrangements);
    EXPECT_SAME_METHOD(vst3::IAudioProcessor, get_bus_arrangement, u, A, get_bus_arrangement);
    EXPECT_SAME_METHOD(vst3::IAudioProcessor, can_process_sample_size, u, A,
                       can_process_sample_size);
    EXPECT_SAME_METHOD(vst3::IAudioProcessor, get_latency_samples, u, A, get_latency_samples);
    EXPECT_SAME_METHOD(vst3::IAudioProcessor, setup_processing, u, A, setup_processing);
    EXPECT_SAME_METHOD(vst3::IAudioProcessor, set_processing, u, A, set_processing);
    EXPECT_SAME_METHOD(vst3::IAudioProcessor, process, u, A, process);
    EXPECT_SAME_METHOD(vst3::IAudioProcessor, get_tail_samples, u, A, get_tail_samples);
    // This is a separate interface with its own vtable and not a continuation of IAudioProcessor,
    // so its single method goes back to slot 3.
    EXPECT_SAME_METHOD(vst3::IProcessContextRequirements, get_process_context_requirements, u,
                       v3_process_context_requirements, get_process_context_requirements);

    using E = v3_edit_controller;
    EXPECT_SAME_METHOD(vst3::IEditController, set_component_state, cb, E, set_component_state);
    EXPECT_SAME_METHOD(vst3::IEditController, set_state, cb, E, set_state);
    EXPECT_SAME_METHOD(vst3::IEditController, get_state, cb, E, get_state);
    EXPECT_SAME_METHOD(vst3::IEditController, get_parameter_count, cb, E, get_parameter_count);
    EXPECT_SAME_METHOD(vst3::IEditController, get_parameter_info, cb, E, get_parameter_info);
    // Our names and the C names part ways from here on. The macro pairs methods by the arguments
    // given, so a pair joined wrongly would show up as a slot mismatch, not as a compile error.
    EXPECT_SAME_METHOD(vst3::IEditController, get_param_string_by_value, cb, E,
                       get_parameter_string_for_value);
    EXPECT_SAME_METHOD(vst3::IEditController, get_param_value_by_string, cb, E,
                       get_parameter_value_for_string);
    // The value conversions mix an integer parameter id with floating-point values. Common calling
    // conventions pass the two kinds in different registers, so a parameter declared with the
    // wrong kind would be read from the wrong place even when the slot is right.
    EXPECT_SAME_METHOD(vst3::IEditController, normalized_param_to_plain, cb, E,
                       normalised_parameter_to_plain);
    EXPECT_SAME_METHOD(vst3::IEditController, plain_param_to_normalized, cb, E,
                       plain_parameter_to_normalised);
    EXPECT_SAME_METHOD(vst3::IEditController, get_param_normalized, cb, E,
                       get_parameter_normalised);
    EXPECT_SAME_METHOD(vst3::IEditController, set_param_normalized, cb, E,
                       set_parameter_normalised);
    EXPECT_SAME_METHOD(vst3::IEditController, set_component_handler, cb, E, set_component_handler);
    EXPECT_SAME_METHOD(vst3::IEditController, create_view, cb, E, create_view);

    using H = v3_component_handler;
    // Here the roles are reversed: the host implements the component handler and the plug-in calls
    // it. A wrong slot would make our code call some other function of the host.
    EXPECT_SAME_METHOD(vst3::IComponentHandler, begin_edit, u, H, begin_edit);
    EXPECT_SAME_METHOD(vst3::IComponentHandler, perform_edit, u, H, perform_edit);
    EXPECT_SAME_METHOD(vst3::IComponentHandler, end_edit, u, H, end_edit);
    EXPECT_SAME_METHOD(vst3::IComponentHandler, restart_component, u, H, restart_component);
    EXPECT_SAME_METHOD(vst3::IMidiMapping, get_midi_controller_assignment, u, v3_midi_mapping,
                       get_midi_controller_assignment);

    using N = v3_unit_information;
    // Twelve own methods follow the three of FUnknown, which puts them in slots 3 to 14. In a
    // table this long, one misplaced declaration makes a whole run of checks fail; the first
    // failing line is the place to look.
    EXPECT_SAME_METHOD(vst3::IUnitInfo, get_unit_count, u, N, get_unit_count);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, get_unit_info, u, N, get_unit_info);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, get_program_list_count, u, N, get_program_list_count);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, get_program_list_info, u, N, get_program_list_info);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, get_program_name, u, N, get_program_name);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, get_program_info, u, N, get_program_info);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, has_program_pitch_names, u, N, has_program_pitch_names);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, get_program_pitch_name, u, N, get_program_pitch_name);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, get_selected_unit, u, N, get_selected_unit);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, select_unit, u, N, select_unit);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, get_unit_by_bus, u, N, get_unit_by_bus);
    EXPECT_SAME_METHOD(vst3::IUnitInfo, set_unit_program_data, u, N, set_unit_program_data);

    using Q = v3_param_value_queue;
    // The same interface is called for real in CallsThroughTheCTableReachOurMethods, so a mistake
    // in slots 3 to 6 would surface there too, possibly as a crash.
    EXPECT_SAME_METHOD(vst3::IParamValueQueue, get_parameter_id, u, Q, get_param_id);
    EXPECT_SAME_METHOD(vst3::IParamValueQueue, get_point_count, u, Q, get_point_count);
    EXPECT_SAME_METHOD(vst3::IParamValueQueue, get_point, u, Q, get_point);
    EXPECT_SAME_METHOD(vst3::IParamValueQueue, add_point, u, Q, add_point);
    using P = v3_param_changes;
    // IParameterChanges hands out the queues checked just above. Count and index methods have
    // similar signatures, so the slot check matters here: a swap of two methods with equal shapes
    // would pass the shape check.
    EXPECT_SAME_METHOD(vst3::IParameterChanges, get_parameter_count, u, P, get_param_count);
    EXPECT_SAME_METHOD(vst3::IParameterChanges, get_parameter_data, u, P, get_param_data);
    EXPECT_SAME_METHOD(vst3::IParameterChanges, add_parameter_data, u, P, add_param_data);
    using L = v3_event_list;
    EXPECT_SAME_METHOD(vst3::IEventList, get_event_count, u, L, get_event_count);
    EXPECT_SAME_METHOD(vst3::IEventList, get_event, u, L, get_event);
    EXPECT_SAME_METHOD(vst3::IEventList, add_event, u, L, add_event);

    using S = v3_bstream;
    // All four methods move through the same stream position, and read and write have the same
    // kind of parameters. If they traded slots the shapes would still agree, and saving state
    // would turn into loading it.
    EXPECT_SAME_METHOD(vst3::IBStream, read, u, S, read);
    EXPECT_SAME_METHOD(vst3::IBStream, write, u, S, write);
    EXPECT_SAME_METHOD(vst3::IBStream, seek, u, S, seek);
    EXPECT_SAME_METHOD(vst3::IBStream, tell, u, S, tell);

    using V = v3_plugin_view;
    // The view methods are called by the host on our object, while IPlugFrame below is the host's
    // object that we call to ask for a new size.
    EXPECT_SAME_METHOD(vst3::IPlugView, is_platform_type_supported, u, V,
                       is_platform_type_supported);
    EXPECT_SAME_METHOD(vst3::IPlugView, attached, u, V, attached);
    EXPECT_SAME_METHOD(vst3::IPlugView, removed, u, V, removed);
    EXPECT_SAME_METHOD(vst3::IPlugView, on_wheel, u, V, on_wheel);
    EXPECT_SAME_METHOD(vst3::IPlugView, on_key_down, u, V, on_key_down);
    EXPECT_SAME_METHOD(vst3::IPlugView, on_key_up, u, V, on_key_up);
    EXPECT_SAME_METHOD(vst3::IPlugView, get_size, u, V, get_size);
    EXPECT_SAME_METHOD(vst3::IPlugView, on_size, u, V, on_size);
    EXPECT_SAME_METHOD(vst3::IPlugView, on_focus, u, V, on_focus);
    EXPECT_SAME_METHOD(vst3::IPlugView, set_frame, u, V, set_frame);
    EXPECT_SAME_METHOD(vst3::IPlugView, can_resize, u, V, can_resize);
    EXPECT_SAME_METHOD(vst3::IPlugView, check_size_constraint, u, V, check_size_constraint);
    EXPECT_SAME_METHOD(vst3::IPlugFrame, resize_view, u, v3_plugin_frame, resize_view);
    EXPECT_SAME_METHOD(vst3::IPlugViewContentScaleSupport, set_content_scale_factor, u,
                       v3_plugin_view_content_scale, set_content_scale_factor);

    // On Linux the host owns the event loop: the plug-in implements the two handler interfaces and
    // registers them with the host's IRunLoop. This makes both directions of call depend on the
    // slots checked here.
    EXPECT_SAME_METHOD(vst3::IEventHandler, on_fd_is_set, u, v3_event_handler, on_fd_is_set);
    EXPECT_SAME_METHOD(vst3::ITimerHandler, on_timer, u, v3_timer_handler, on_timer);
    using R = v3_run_loop;
    EXPECT_SAME_METHOD(vst3::IRunLoop, register_event_handler, u, R, register_event_handler);
    EXPECT_SAME_METHOD(vst3::IRunLoop, unregister_event_handler, u, R, unregister_event_handler);
    EXPECT_SAME_METHOD(vst3::IRunLoop, register_timer, u, R, register_timer);
    EXPECT_SAME_METHOD(vst3::IRunLoop, unregister_timer, u, R, unregister_timer);

    using HA = v3_host_application;
    // IHostApplication has a create_instance like the factory, but in slot 4, since get_name is
    // its only own method before it; the factory's is in slot 6.
    EXPECT_SAME_METHOD(vst3::IHostApplication, get_name, u, HA, get_name);
    EXPECT_SAME_METHOD(vst3::IHostApplication, create_instance, u, HA, create_instance);
}

namespace {

// Answers through our declaration; the test calls it through the C table.
class FixedQueue final : public vst3::IParamValueQueue {
public:
    // Refuses every id, even that of FUnknown, and clears the output first so that a caller never
    // keeps a stale pointer after the failure.
    vst3::TResult query_interface(const vst3::Tuid, void** obj) override {
        *obj = nullptr;
        return vst3::result_no_interface;
    }
    // The count is a constant because the test keeps the object on its stack. Nothing here may
    // delete the object when it is released.
    std::uint32_t add_ref() override { return 1; }
    std::uint32_t release() override { return 1; }
    // An arbitrary nonzero value that a call landing in another slot is unlikely to return; the
    // test expects exactly this number.
    vst3::ParamId get_parameter_id() override { return 0x1234; }
    std::int32_t get_point_count() override { return 1; }
    vst3::TResult get_point(std::int32_t index, std::int32_t& offset,
                            vst3::ParamValue& value) override {
        // The queue holds a single point, so any index but 0, negative ones included, is refused
        // before the outputs are touched.
        if (index != 0)
            return vst3::result_invalid_argument;
        // The test looks for these two values in its own variables. 0.25 is a power of two and so
        // exact in binary floating point, which is why the test can compare it with plain
        // equality.
        offset = 17;
        value = 0.25;
        return vst3::result_ok;
    }
    // Nothing can be added to this queue: it declines and leaves the caller's index unwritten.
    vst3::TResult add_point(std::int32_t, vst3::ParamValue, std::int32_t&) override {
        return vst3::result_false;
    }
};

} // namespace

// The checks above compare numbers derived from declarations; this one lets the compiler produce
// real calls through the C function pointers and sees whether they arrive in the C++ overrides
// with their arguments intact. It covers an integer result, an index argument, two outputs and an
// id.
TEST(Vst3Abi, CallsThroughTheCTableReachOurMethods) {
    FixedQueue queue;
    // The pointer has to be to the interface, because a C caller receives exactly that. Taking the
    // vtable from the interface part keeps the test right even if FixedQueue were given further
    // bases.
    vst3::IParamValueQueue* object = &queue;
    // The object's first word points at its vtable.
    v3_param_value_queue_cpp* table = nullptr;
    // Copies one pointer's worth of bytes, since sizeof table is the size of the pointer and not
    // of the table. memcpy avoids reading the object through an unrelated type, which the aliasing
    // rules do not allow.
    std::memcpy(&table, static_cast<void*>(object), sizeof table);
    // C has no implicit object, so it is passed as the first argument and arrives as `this`.
    // Leaving it out or passing another pointer would run the method on the wrong memory.
    EXPECT_EQ(table->queue.get_param_id(object), 0x1234u);
    std::int32_t offset = 0;
    double value = 0;
    // The C side passes addresses where our method declares references. The call works because a
    // reference parameter travels as a pointer, and finding 17 and 0.25 in the locals afterwards
    // shows that both outputs reached the right variables.
    EXPECT_EQ(table->queue.get_point(object, 0, &offset, &value), V3_OK);
    EXPECT_EQ(offset, 17);
    EXPECT_EQ(value, 0.25);
    // Index 1 is past the single point. The refusal shows that the index itself gets through, and
    // that our error code is the one a C caller expects.
    EXPECT_EQ(table->queue.get_point(object, 1, &offset, &value), V3_INVALID_ARG);
    // Starts out non-null on purpose: the null check at the end then proves that our method wrote
    // through the pointer, which a variable that was null from the beginning could not show.
    void* other = &queue;
    // The entries inherited from FUnknown are reached on the table itself, while the queue's own
    // methods are under `queue`. That nesting mirrors the order of the vtable, base entries first.
    EXPECT_EQ(table->query_interface(object, v3_funknown_iid, &other), V3_NO_INTERFACE);
    EXPECT_EQ(other, nullptr);
}

// These records cross the boundary by pointer: one side fills them and the other reads them using
// its own declaration. A shifted field would therefore give wrong values without any error. When a
// field is added to or moved in one of our records, its line here has to follow.
TEST(Vst3Abi, RecordsMatch) {
    EXPECT_SAME_RECORD(vst3::FactoryInfo, v3_factory_info);
    // The texts are arrays stored inside the record, so a wrong length in one of them moves the
    // offset of the field after it: a vendor array that is too short shows up at url.
    EXPECT_SAME_FIELD(vst3::FactoryInfo, vendor, v3_factory_info, vendor);
    EXPECT_SAME_FIELD(vst3::FactoryInfo, url, v3_factory_info, url);
    EXPECT_SAME_FIELD(vst3::FactoryInfo, email, v3_factory_info, email);
    EXPECT_SAME_FIELD(vst3::FactoryInfo, flags, v3_factory_info, flags);

    EXPECT_SAME_RECORD(vst3::ClassInfo, v3_class_info);
    EXPECT_SAME_FIELD(vst3::ClassInfo, cid, v3_class_info, class_id);
    EXPECT_SAME_FIELD(vst3::ClassInfo, cardinality, v3_class_info, cardinality);
    EXPECT_SAME_FIELD(vst3::ClassInfo, category, v3_class_info, category);
    EXPECT_SAME_FIELD(vst3::ClassInfo, name, v3_class_info, name);

    // The first four fields repeat ClassInfo, and the rest are appended after the name. They are
    // still checked one by one because this is a separate declaration that could drift from the
    // shorter one.
    EXPECT_SAME_RECORD(vst3::ClassInfo2, v3_class_info_2);
    EXPECT_SAME_FIELD(vst3::ClassInfo2, cid, v3_class_info_2, class_id);
    EXPECT_SAME_FIELD(vst3::ClassInfo2, cardinality, v3_class_info_2, cardinality);
    EXPECT_SAME_FIELD(vst3::ClassInfo2, category, v3_class_info_2, category);
    EXPECT_SAME_FIELD(vst3::ClassInfo2, name, v3_class_info_2, name);
    EXPECT_SAME_FIELD(vst3::ClassInfo2, class_flags, v3_class_info_2, class_flags);
    EXPECT_SAME_FIELD(vst3::ClassInfo2, sub_categories, v3_class_info_2, sub_categories);
    EXPECT_SAME_FIELD(vst3::ClassInfo2, vendor, v3_class_info_2, vendor);
    EXPECT_SAME_FIELD(vst3::ClassInfo2, version, v3_class_info_2, version);
    EXPECT_SAME_FIELD(vst3::ClassInfo2, sdk_version, v3_class_info_2, sdk_version);

    EXPECT_SAME_RECORD(vst3::BusInfo, v3_bus_info);
    EXPECT_SAME_FIELD(vst3::BusInfo, media_type, v3_bus_info, media_type);
    EXPECT_SAME_FIELD(vst3::BusInfo, direction, v3_bus_info, direction);
    EXPECT_SAME_FIELD(vst3::BusInfo, channel_count, v3_bus_info, channel_count);
    // The name is 256 bytes of text inside the record. After three 32-bit fields it starts at 12,
    // so bus_type is at 12 + 256 = 268 and flags at 272.
    EXPECT_SAME_FIELD(vst3::BusInfo, name, v3_bus_info, bus_name);
    EXPECT_SAME_FIELD(vst3::BusInfo, bus_type, v3_bus_info, bus_type);
    EXPECT_SAME_FIELD(vst3::BusInfo, flags, v3_bus_info, flags);

    EXPECT_SAME_RECORD(vst3::RoutingInfo, v3_routing_info);
    EXPECT_SAME_FIELD(vst3::RoutingInfo, media_type, v3_routing_info, media_type);
    EXPECT_SAME_FIELD(vst3::RoutingInfo, bus_index, v3_routing_info, bus_idx);
    EXPECT_SAME_FIELD(vst3::RoutingInfo, channel, v3_routing_info, channel);

    // Three 32-bit fields take 12 bytes, and where double is aligned to 8 the sample rate moves to
    // offset 16, for a total of 24. Changing the packing of our headers would put it at 12 and
    // fail here.
    EXPECT_SAME_RECORD(vst3::ProcessSetup, v3_process_setup);
    EXPECT_SAME_FIELD(vst3::ProcessSetup, process_mode, v3_process_setup, process_mode);
    EXPECT_SAME_FIELD(vst3::ProcessSetup, symbolic_sample_size, v3_process_setup,
                      symbolic_sample_size);
    EXPECT_SAME_FIELD(vst3::ProcessSetup, max_samples_per_block, v3_process_setup, max_block_size);
    EXPECT_SAME_FIELD(vst3::ProcessSetup, sample_rate, v3_process_setup, sample_rate);

    EXPECT_SAME_RECORD(vst3::AudioBusBuffers, v3_audio_bus_buffers);
    EXPECT_SAME_FIELD(vst3::AudioBusBuffers, num_channels, v3_audio_bus_buffers, num_channels);
    EXPECT_SAME_FIELD(vst3::AudioBusBuffers, silence_flags, v3_audio_bus_buffers,
                      channel_silence_bitset);
    // The 32-bit and 64-bit buffer pointers share one place in a union, so this check and the next
    // expect the same offset. Which of the two is meant follows from the sample size chosen for
    // processing, not from this record.
    EXPECT_SAME_FIELD(vst3::AudioBusBuffers, channel_buffers32, v3_audio_bus_buffers,
                      channel_buffers_32);
    EXPECT_SAME_FIELD(vst3::AudioBusBuffers, channel_buffers64, v3_audio_bus_buffers,
                      channel_buffers_64);

    using D = v3_process_data;
    // Five 32-bit fields end at 20, so with 8-byte pointers `inputs` starts at 24 after four bytes
    // of padding. Seven pointers follow, which makes 24 + 56 = 80 bytes.
    EXPECT_SAME_RECORD(vst3::ProcessData, D);
    EXPECT_SAME_FIELD(vst3::ProcessData, process_mode, D, process_mode);
    EXPECT_SAME_FIELD(vst3::ProcessData, symbolic_sample_size, D, symbolic_sample_size);
    EXPECT_SAME_FIELD(vst3::ProcessData, num_samples, D, nframes);
    EXPECT_SAME_FIELD(vst3::ProcessData, num_inputs, D, num_input_buses);
    EXPECT_SAME_FIELD(vst3::ProcessData, num_outputs, D, num_output_buses);
    EXPECT_SAME_FIELD(vst3::ProcessData, inputs, D, inputs);
    EXPECT_SAME_FIELD(vst3::ProcessData, outputs, D, outputs);
    // Our side declares pointers to C++ interfaces, and the C side spells the same thing as
    // pointers to its method tables. The shape has to agree on "a pointer" without comparing what
    // is pointed at; the pointed-to interfaces are covered by VtablesMatch.
    EXPECT_SAME_FIELD(vst3::ProcessData, input_parameter_changes, D, input_params);
    EXPECT_SAME_FIELD(vst3::ProcessData, output_parameter_changes, D, output_params);
    EXPECT_SAME_FIELD(vst3::ProcessData, input_events, D, input_events);
    EXPECT_SAME_FIELD(vst3::ProcessData, output_events, D, output_events);
    EXPECT_SAME_FIELD(vst3::ProcessData, process_context, D, ctx);

    using X = v3_process_context;
    // The context is a long run of mostly 8-byte numbers, where two neighbours could trade places
    // without changing the record size. The offsets are what pins each number to its meaning.
    EXPECT_SAME_RECORD(vst3::ProcessContext, X);
    // The state word holds the flags that say which of the other fields are valid; their bit
    // values are compared in ConstantsMatch.
    EXPECT_SAME_FIELD(vst3::ProcessContext, state, X, state);
    EXPECT_SAME_FIELD(vst3::ProcessContext, sample_rate, X, sample_rate);
    EXPECT_SAME_FIELD(vst3::ProcessContext, project_time_samples, X, project_time_in_samples);
    EXPECT_SAME_FIELD(vst3::ProcessContext, system_time, X, system_time_ns);
    EXPECT_SAME_FIELD(vst3::ProcessContext, continous_time_samples, X, continuous_time_in_samples);
    EXPECT_SAME_FIELD(vst3::ProcessContext, project_time_music, X, project_time_quarters);
    EXPECT_SAME_FIELD(vst3::ProcessContext, bar_position_music, X, bar_position_quarters);
    EXPECT_SAME_FIELD(vst3::ProcessContext, cycle_start_music, X, cycle_start_quarters);
    EXPECT_SAME_FIELD(vst3::ProcessContext, cycle_end_music, X, cycle_end_quarters);
    EXPECT_SAME_FIELD(vst3::ProcessContext, tempo, X, bpm);
    EXPECT_SAME_FIELD(vst3::ProcessContext, time_sig_numerator, X, time_sig_numerator);
    EXPECT_SAME_FIELD(vst3::ProcessContext, time_sig_denominator, X, time_sig_denom);
    // The chord is a small record of its own and is compared here as a single field.
    EXPECT_SAME_FIELD(vst3::ProcessContext, chord, X, chord);
    EXPECT_SAME_FIELD(vst3::ProcessContext, smpte_offset_subframes, X, smpte_offset_subframes);
    EXPECT_SAME_FIELD(vst3::ProcessContext, frame_rate, X, frame_rate);
    EXPECT_SAME_FIELD(vst3::ProcessContext, samples_to_next_clock, X, samples_to_next_clock);

    using I = v3_param_info;
    // A 32-bit id and three 256-byte texts put step_count at 4 + 768 = 772 and the default value
    // at 776. That is already a multiple of 8, so no padding is needed; unit_id follows at 784 and
    // flags at 788, 792 bytes in all.
    EXPECT_SAME_RECORD(vst3::ParameterInfo, I);
    EXPECT_SAME_FIELD(vst3::ParameterInfo, id, I, param_id);
    EXPECT_SAME_FIELD(vst3::ParameterInfo, title, I, title);
    EXPECT_SAME_FIELD(vst3::ParameterInfo, short_title, I, short_title);
    EXPECT_SAME_FIELD(vst3::ParameterInfo, units, I, units);
    EXPECT_SAME_FIELD(vst3::ParameterInfo, step_count, I, step_count);
    EXPECT_SAME_FIELD(vst3::ParameterInfo, default_normalized_value, I, default_normalised_value);
    EXPECT_SAME_FIELD(vst3::ParameterInfo, unit_id, I, unit_id);
    EXPECT_SAME_FIELD(vst3::ParameterInfo, flags, I, flags);

    EXPECT_SAME_RECORD(vst3::UnitInfo, v3_unit_info);
    EXPECT_SAME_FIELD(vst3::UnitInfo, id, v3_unit_info, id);
    EXPECT_SAME_FIELD(vst3::UnitInfo, parent_unit_id, v3_unit_info, parent_unit_id);
    EXPECT_SAME_FIELD(vst3::UnitInfo, name, v3_unit_info, name);
    EXPECT_SAME_FIELD(vst3::UnitInfo, program_list_id, v3_unit_info, program_list_id);
    EXPECT_SAME_RECORD(vst3::ProgramListInfo, v3_program_list_info);
    EXPECT_SAME_FIELD(vst3::ProgramListInfo, id, v3_program_list_info, id);
    EXPECT_SAME_FIELD(vst3::ProgramListInfo, name, v3_program_list_info, name);
    EXPECT_SAME_FIELD(vst3::ProgramListInfo, program_count, v3_program_list_info, programCount);

    // The rectangle holds four edges, not a width and height. The view's size methods and
    // resize_view exchange it by pointer, so swapping right and bottom would exchange the two
    // dimensions without changing the record size.
    EXPECT_SAME_RECORD(vst3::ViewRect, v3_view_rect);
    EXPECT_SAME_FIELD(vst3::ViewRect, left, v3_view_rect, left);
    EXPECT_SAME_FIELD(vst3::ViewRect, top, v3_view_rect, top);
    EXPECT_SAME_FIELD(vst3::ViewRect, right, v3_view_rect, right);
    EXPECT_SAME_FIELD(vst3::ViewRect, bottom, v3_view_rect, bottom);
}

// Event is a common head followed by a union of the payloads. The size of a union shows its
// largest member alone, so an error in a smaller payload would not change Event; that is why the
// payload records are compared by themselves first.
TEST(Vst3Abi, EventRecordsMatch) {
    EXPECT_SAME_RECORD(vst3::NoteOnEvent, v3_event_note_on);
    EXPECT_SAME_FIELD(vst3::NoteOnEvent, channel, v3_event_note_on, channel);
    EXPECT_SAME_FIELD(vst3::NoteOnEvent, pitch, v3_event_note_on, pitch);
    EXPECT_SAME_FIELD(vst3::NoteOnEvent, tuning, v3_event_note_on, tuning);
    EXPECT_SAME_FIELD(vst3::NoteOnEvent, velocity, v3_event_note_on, velocity);
    EXPECT_SAME_FIELD(vst3::NoteOnEvent, length, v3_event_note_on, length);
    EXPECT_SAME_FIELD(vst3::NoteOnEvent, note_id, v3_event_note_on, note_id);
    // Note-off is not a shortened note-on: after channel and pitch, note-on has tuning at 4 and
    // velocity at 8, whereas note-off has velocity at 4, the note id at 8 and tuning at 12. Code
    // must not read one through the other.
    EXPECT_SAME_RECORD(vst3::NoteOffEvent, v3_event_note_off);
    EXPECT_SAME_FIELD(vst3::NoteOffEvent, channel, v3_event_note_off, channel);
    EXPECT_SAME_FIELD(vst3::NoteOffEvent, pitch, v3_event_note_off, pitch);
    EXPECT_SAME_FIELD(vst3::NoteOffEvent, velocity, v3_event_note_off, velocity);
    EXPECT_SAME_FIELD(vst3::NoteOffEvent, note_id, v3_event_note_off, note_id);
    EXPECT_SAME_FIELD(vst3::NoteOffEvent, tuning, v3_event_note_off, tuning);
    EXPECT_SAME_RECORD(vst3::DataEvent, v3_event_data);
    EXPECT_SAME_FIELD(vst3::DataEvent, size, v3_event_data, size);
    EXPECT_SAME_FIELD(vst3::DataEvent, type, v3_event_data, type);
    EXPECT_SAME_FIELD(vst3::DataEvent, bytes, v3_event_data, bytes);
    EXPECT_SAME_RECORD(vst3::PolyPressureEvent, v3_event_poly_pressure);
    EXPECT_SAME_FIELD(vst3::PolyPressureEvent, pressure, v3_event_poly_pressure, pressure);
    EXPECT_SAME_FIELD(vst3::PolyPressureEvent, note_id, v3_event_poly_pressure, note_id);
    EXPECT_SAME_RECORD(vst3::NoteExpressionValueEvent, v3_event_note_expression_value);
    EXPECT_SAME_FIELD(vst3::NoteExpressionValueEvent, value, v3_event_note_expression_value, value);
    EXPECT_SAME_RECORD(vst3::ChordEvent, v3_event_chord);
    EXPECT_SAME_FIELD(vst3::ChordEvent, text, v3_event_chord, text);
    EXPECT_SAME_RECORD(vst3::ScaleEvent, v3_event_scale);
    EXPECT_SAME_FIELD(vst3::ScaleEvent, text, v3_event_scale, text);
    EXPECT_SAME_RECORD(vst3::LegacyMidiCcOutEvent, v3_event_legacy_midi_cc_out);

    // The head takes 20 bytes: two 32-bit fields, a double at 8, and the 16-bit flags and type at
    // 16 and 18. The union holds pointers, so with 8-byte pointers it starts at 24.
    EXPECT_SAME_RECORD(vst3::Event, v3_event);
    EXPECT_SAME_FIELD(vst3::Event, bus_index, v3_event, bus_index);
    EXPECT_SAME_FIELD(vst3::Event, sample_offset, v3_event, sample_offset);
    EXPECT_SAME_FIELD(vst3::Event, ppq_position, v3_event, ppq_position);
    EXPECT_SAME_FIELD(vst3::Event, flags, v3_event, flags);
    EXPECT_SAME_FIELD(vst3::Event, type, v3_event, type);
    // Payloads in the union share one offset, so these three checks expect the same number. `type`
    // has to be read first to know which member is the one in use.
    EXPECT_SAME_FIELD(vst3::Event, note_on, v3_event, note_on);
    EXPECT_SAME_FIELD(vst3::Event, note_off, v3_event, note_off);
    EXPECT_SAME_FIELD(vst3::Event, data, v3_event, data);

    // The C interface leaves out the documented type id at the head of the note expression
    // text event (the event union hides it: the note-on event is longer). The documented
    // layout holds here: type id, note id, length, then the text pointer.
    EXPECT_EQ(offsetof(vst3::NoteExpressionTextEvent, note_id), 4u);
    // Three 32-bit fields end at 12, but the pointer needs a multiple of 8, so the text lies at 16
    // and the record is 16 + 8 = 24 bytes long. These literal numbers hold for 8-byte pointers.
    EXPECT_EQ(offsetof(vst3::NoteExpressionTextEvent, text_len), 8u);
    EXPECT_EQ(offsetof(vst3::NoteExpressionTextEvent, text), 16u);
    EXPECT_EQ(sizeof(vst3::NoteExpressionTextEvent), 24u);
    // The union begins at 24 and its largest member, the text event, has 24 bytes, which gives 48.
    // A note-on of 20 bytes would be rounded up to the same 24.
    EXPECT_EQ(sizeof(vst3::Event), 48u);
}

TEST(Vst3Abi, ConstantsMatch) {
    // Both sides are widened to long long so that enumerators and macros of different types can
    // share one table. Widening keeps the sign: the same 32 bits count as -1 in a signed constant
    // and as 4294967295 in an unsigned one, and would be reported as different.
    const std::pair<long long, long long> values[] = {
        {vst3::result_no_interface, V3_NO_INTERFACE},
        {vst3::result_ok, V3_OK},
        {vst3::result_true, V3_TRUE},
        {vst3::result_false, V3_FALSE},
        {vst3::result_invalid_argument, V3_INVALID_ARG},
        {vst3::result_not_implemented, V3_NOT_IMPLEMENTED},
        {vst3::result_internal_error, V3_INTERNAL_ERR},
        {vst3::result_not_initialized, V3_NOT_INITIALIZED},
        {vst3::result_out_of_memory, V3_NOMEM},
        {vst3::media_audio, V3_AUDIO},
        {vst3::media_event, V3_EVENT},
        {vst3::bus_input, V3_INPUT},
        {vst3::bus_output, V3_OUTPUT},
        {vst3::bus_main, V3_MAIN},
        {vst3::bus_aux, V3_AUX},
        {vst3::bus_default_active, V3_DEFAULT_ACTIVE},
        {vst3::bus_is_control_voltage, V3_IS_CONTROL_VOLTAGE},
        {vst3::io_simple, V3_SIMPLE},
        {vst3::io_advanced, V3_ADVANCED},
        {vst3::io_offline_processing, V3_OFFLINE_PROCESSING},
        {vst3::speaker_l, V3_SPEAKER_L},
        {vst3::speaker_r, V3_SPEAKER_R},
        {vst3::speaker_m, V3_SPEAKER_M},
        {vst3::process_mode_realtime, V3_REALTIME},
        {vst3::process_mode_prefetch, V3_PREFETCH},
        {vst3::process_mode_offline, V3_OFFLINE},
        {vst3::sample_32, V3_SAMPLE_32},
        {vst3::sample_64, V3_SAMPLE_64},
        {vst3::context_playing, V3_PROCESS_CTX_PLAYING},
        {vst3::context_cycle_active, V3_PROCESS_CTX_CYCLE_ACTIVE},
        {vst3::context_recording, V3_PROCESS_CTX_RECORDING},
        {vst3::context_system_time_valid, V3_PROCESS_CTX_SYSTEM_TIME_VALID},
        {vst3::context_project_time_music_valid, V3_PROCESS_CTX_PROJECT_TIME_VALID},
        {vst3::context_tempo_valid, V3_PROCESS_CTX_TEMPO_VALID},
        {vst3::context_bar_position_valid, V3_PROCESS_CTX_BAR_POSITION_VALID},
        {vst3::context_cycle_valid, V3_PROCESS_CTX_CYCLE_VALID},
        {vst3::context_time_sig_valid, V3_PROCESS_CTX_TIME_SIG_VALID},
        {vst3::context_smpte_valid, V3_PROCESS_CTX_SMPTE_VALID},
        {vst3::context_clock_valid, V3_PROCESS_CTX_NEXT_CLOCK_VALID},
        {vst3::context_cont_time_valid, V3_PROCESS_CTX_CONT_TIME_VALID},
        {vst3::context_chord_valid, V3_PROCESS_CTX_CHORD_VALID},
        {vst3::need_system_time, V3_PROCESS_CTX_NEED_SYSTEM_TIME},
        {vst3::need_continous_time, V3_PROCESS_CTX_NEED_CONTINUOUS_TIME},
        {vst3::need_project_time_music, V3_PROCESS_CTX_NEED_PROJECT_TIME},
        {vst3::need_bar_position_music, V3_PROCESS_CTX_NEED_BAR_POSITION},
        {vst3::need_cycle_music, V3_PROCESS_CTX_NEED_CYCLE},
        {vst3::need_samples_to_next_clock, V3_PROCESS_CTX_NEED_NEXT_CLOCK},
        {vst3::need_tempo, V3_PROCESS_CTX_NEED_TEMPO},
        {vst3::need_time_signature, V3_PROCESS_CTX_NEED_TIME_SIG},
        {vst3::need_chord, V3_PROCESS_CTX_NEED_CHORD},
        {vst3::need_frame_rate, V3_PROCESS_CTX_NEED_FRAME_RATE},
        {vst3::need_transport_state, V3_PROCESS_CTX_NEED_TRANSPORT_STATE},
        {vst3::param_can_automate, V3_PARAM_CAN_AUTOMATE},
        {vst3::param_is_read_only, V3_PARAM_READ_ONLY},
        {vst3::param_is_wrap_around, V3_PARAM_WRAP_AROUND},
        {vst3::param_is_list, V3_PARAM_IS_LIST},
        {vst3::param_is_hidden, V3_PARAM_IS_HIDDEN},
        {vst3::param_is_program_change, V3_PARAM_PROGRAM_CHANGE},
        {vst3::param_is_bypass, V3_PARAM_IS_BYPASS},
        {vst3::restart_reload_component, V3_RESTART_RELOAD_COMPONENT},
        {vst3::restart_io_changed, V3_RESTART_IO_CHANGED},
        {vst3::restart_param_values_changed, V3_RESTART_PARAM_VALUES_CHANGED},
        {vst3::restart_latency_changed, V3_RESTART_LATENCY_CHANGED},
        {vst3::restart_param_titles_changed, V3_RESTART_PARAM_TITLES_CHANGED},
        {vst3::restart_midi_cc_assignment_changed, V3_RESTART_MIDI_CC_ASSIGNMENT_CHANGED},
        {vst3::event_note_on, V3_EVENT_NOTE_ON},
        {vst3::event_note_off, V3_EVENT_NOTE_OFF},
        {vst3::event_data, V3_EVENT_DATA},
        {vst3::event_poly_pressure, V3_EVENT_POLY_PRESSURE},
        {vst3::event_note_expression_value, V3_EVENT_NOTE_EXP_VALUE},
        {vst3::event_note_expression_text, V3_EVENT_NOTE_EXP_TEXT},
        {vst3::event_chord, V3_EVENT_CHORD},
        {vst3::event_scale, V3_EVENT_SCALE},
        {vst3::event_legacy_midi_cc_out, V3_EVENT_LEGACY_MIDI_CC_OUT},
        {vst3::event_is_live, V3_EVENT_IS_LIVE},
        {vst3::seek_set, V3_SEEK_SET},
        {vst3::seek_cur, V3_SEEK_CUR},
        {vst3::seek_end, V3_SEEK_END},
        {vst3::class_flag_distributable, V3_DISTRIBUTABLE},
        {vst3::class_flag_simple_mode_supported, V3_SIMPLE_MODE},
    };
    // The table keeps no names, so a failure is identified by its position, counted from 0:
    // constant #0 is result_no_interface and #9 is media_audio. Inserting a row in the middle
    // renumbers the ones after it.
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(values[i].first, values[i].second) << "constant #" << i;
    // Compares the characters, since the two literals may well have different addresses. The host
    // passes this name as text when it asks whether a window type is supported.
    EXPECT_STREQ(vst3::platform_type_x11_embed_window_id, V3_VIEW_PLATFORM_TYPE_X11);
}

// Not in the C interface: the values of the VST3 documentation, written out here.
TEST(Vst3Abi, DeclarationsItLacksMatchTheDocumentation) {
    // The right-hand side is written as plain numbers on purpose; using our own constants there
    // would compare them with themselves. The controller numbers run on past the MIDI range of 0
    // to 127 with 128 and 129, and ctrl_count is one past the last, 130. Stereo is 3 because it
    // joins the left and right speaker bits, 1 and 2, and mono is the single bit 1 << 19. The root
    // unit already has id 0, so "no parent" needs another value, -1.
    const std::pair<long long, long long> values[] = {
        {vst3::ctrl_mod_wheel, 1},
        {vst3::ctrl_breath, 2},
        {vst3::ctrl_expression, 11},
        {vst3::ctrl_sustain_on_off, 64},
        {vst3::ctrl_after_touch, 128},
        {vst3::ctrl_pitch_bend, 129},
        {vst3::ctrl_count, 130},
        {static_cast<long long>(vst3::arrangement_stereo), 3},
        {static_cast<long long>(vst3::arrangement_mono), 1 << 19},
        {vst3::many_instances, 0x7FFFFFFF},
        {vst3::factory_flags_classes_discardable, 1},
        {vst3::factory_flags_license_check, 2},
        {vst3::factory_flags_component_non_discardable, 8},
        {vst3::factory_flags_unicode, 16},
        {vst3::root_unit_id, 0},
        {vst3::no_parent_unit_id, -1},
        {vst3::no_program_list_id, -1},
    };
    // Positions count from 0 here as well: value #6 is ctrl_count and value #7 is the stereo
    // arrangement.
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(values[i].first, values[i].second) << "value #" << i;
    // Hosts find a class by comparing its category text, so spelling, capitals and spaces must be
    // exact; a class with a differing category would simply not be picked up.
    EXPECT_STREQ(vst3::audio_module_class, "Audio Module Class");
    EXPECT_STREQ(vst3::component_controller_class, "Component Controller Class");
    // The 16 bytes that same_id compares and that query_interface receives.
    EXPECT_EQ(sizeof(vst3::Tuid), 16u);
    // 128 UTF-16 units of two bytes each, terminator included. The offsets in the records with
    // embedded names depend on this size, so a wider character type would break them together.
    EXPECT_EQ(sizeof(vst3::String128), 256u);
}

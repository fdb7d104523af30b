/*
 * Declares the processing half of a VST3 plug-in as the host manages it: buses, activation and
 * saved state. Buses are numbered separately for each pair of media type and direction, so an
 * index means nothing without both. The structures cross the binary interface and must keep their
 * layout.
 */
#pragma once

#include "platform/plugin/vst3/bstream.hpp"
#include "platform/plugin/vst3/types.hpp"

namespace platform::plugin::vst3 {

inline constexpr std::uint32_t bus_default_active = 1u << 0;
inline constexpr std::uint32_t bus_is_control_voltage = 1u << 1;

struct BusInfo {
    MediaType media_type;
    BusDirection direction;
    std::int32_t channel_count;
    String128 name;
    BusType bus_type;
    std::uint32_t flags;
};

struct RoutingInfo {
    MediaType media_type;
    std::int32_t bus_index;
    std::int32_t channel; // -1: all channels
};

class IComponent : public IPluginBase {
public:
    static constexpr Uid iid = make_uid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

    // Writes the 16-byte id of the matching edit controller class, which the host can then create
    // through the factory.
    virtual TResult get_controller_class_id(Tuid class_id) = 0;
    virtual TResult set_io_mode(IoMode mode) = 0;
    virtual std::int32_t get_bus_count(MediaType type, BusDirection dir) = 0;
    // `index` runs from 0 to one below get_bus_count for the same type and direction.
    virtual TResult get_bus_info(MediaType type, BusDirection dir, std::int32_t index,
                                 BusInfo& bus) = 0;
    virtual TResult get_routing_info(RoutingInfo& in_info, RoutingInfo& out_info) = 0;
    virtual TResult activate_bus(MediaType type, BusDirection dir, std::int32_t index,
                                 TBool state) = 0;
    virtual TResult set_active(TBool state) = 0;
    virtual TResult set_state(IBStream* state) = 0;
    // What is written here is later read by set_state and also by the controller's
    // set_component_state, so all three must agree on the format.
    virtual TResult get_state(IBStream* state) = 0;

protected:
    ~IComponent() = default;
};

} // namespace platform::plugin::vst3

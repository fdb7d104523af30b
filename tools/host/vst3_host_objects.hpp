/*
 * Supplies in-memory versions of the interfaces a VST3 plug-in expects from its host, built on one
 * base that answers interface queries. For a block, the host clears the parameter changes and the
 * event list, fills them and lets the plug-in read them through the same objects. Their room must
 * be reserved beforehand, because adding never makes more. The stream carries state in either
 * direction, and the component handler gathers what the plug-in reports until the host asks for
 * it. None of these objects locks, so calls on one object must not overlap.
 */
#pragma once

// The objects a VST3 host hands to a plug-in. The host owns them for the plug-in's lifetime,
// so their reference counts are not used.

#include "platform/plugin/vst3/audio_processor.hpp"
#include "platform/plugin/vst3/bstream.hpp"
#include "platform/plugin/vst3/edit_controller.hpp"
#include "platform/plugin/vst3/host_application.hpp"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vorlane::host {

// The object's Interface with one reference for the caller, or null.
template <typename Interface> Interface* query(platform::plugin::vst3::FUnknown* object) {
    namespace vst3 = platform::plugin::vst3;
    void* result = nullptr;
    // A null object is caught before the call. The result code decides, so a pointer written along
    // with an error is ignored.
    if (object == nullptr ||
        object->query_interface(Interface::iid.data(), &result) != vst3::result_ok)
        return nullptr;
    return static_cast<Interface*>(result);
}

// Shared base of the host objects, each of which exposes exactly one interface besides FUnknown.
// The derived class adds just that interface's own methods.
template <typename Interface> class HostObject : public Interface {
public:
    platform::plugin::vst3::TResult query_interface(const platform::plugin::vst3::Tuid iid,
                                                    void** obj) override {
        namespace vst3 = platform::plugin::vst3;
        if (obj == nullptr)
            return vst3::result_invalid_argument;
        // Both ids get the same Interface pointer. The cast comes before the conversion to void*,
        // because query casts the void* straight back to Interface* and needs that exact address.
        if (vst3::FUnknown::iid.matches(iid) || Interface::iid.matches(iid)) {
            *obj = static_cast<Interface*>(this);
            return vst3::result_ok;
        }
        *obj = nullptr;
        return vst3::result_no_interface;
    }
    // The constant count means that release never destroys the object; it lives as long as its
    // owner keeps it, however many references the plug-in takes or drops.
    std::uint32_t add_ref() override { return 1; }
    std::uint32_t release() override { return 1; }

protected:
    // Protected and not virtual: deleting through HostObject does not compile, so an object is
    // destroyed as its concrete type.
    ~HostObject() = default;
};

// A byte stream in memory; with a chunk limit, each read or write moves at most that much.
class MemoryStream final : public HostObject<platform::plugin::vst3::IBStream> {
public:
    // The bytes are copied, so the span need not outlive the constructor. A chunk of 0 sets no
    // limit.
    explicit MemoryStream(std::size_t chunk, std::span<const std::uint8_t> bytes = {})
        : bytes_(bytes.begin(), bytes.end()), chunk_(chunk) {}

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Moves only the position; the contents stay, so what was just written can be read back from
    // the start.
    void rewind() { at_ = 0; }

    platform::plugin::vst3::TResult read(void* buffer, std::int32_t num_bytes,
                                         std::int32_t* num_bytes_read) override;
    platform::plugin::vst3::TResult write(void* buffer, std::int32_t num_bytes,
                                          std::int32_t* num_bytes_written) override;
    platform::plugin::vst3::TResult seek(std::int64_t pos, std::int32_t mode,
                                         std::int64_t* result) override;
    platform::plugin::vst3::TResult tell(std::int64_t* pos) override;

private:
    std::size_t limited(std::int32_t asked) const;

    std::vector<std::uint8_t> bytes_;
    // Shared by read, write and seek. It may exceed the size of bytes_ after a seek, which read
    // and write both allow for.
    std::size_t at_ = 0;
    std::size_t chunk_;
};

// The value points of one parameter within a block. The vector's capacity is the limit on points,
// so reset must come before the first add_point; a fresh queue has no room.
class ParamValueQueue final : public HostObject<platform::plugin::vst3::IParamValueQueue> {
public:
    void reset(platform::plugin::vst3::ParamId id, std::size_t capacity);

    platform::plugin::vst3::ParamId get_parameter_id() override { return id_; }
    std::int32_t get_point_count() override { return static_cast<std::int32_t>(points_.size()); }
    platform::plugin::vst3::TResult get_point(std::int32_t index, std::int32_t& sample_offset,
                                              platform::plugin::vst3::ParamValue& value) override;
    platform::plugin::vst3::TResult add_point(std::int32_t sample_offset,
                                              platform::plugin::vst3::ParamValue value,
                                              std::int32_t& index) override;

private:
    struct Point {
        std::int32_t offset;
        double value;
    };
    platform::plugin::vst3::ParamId id_ = 0;
    std::vector<Point> points_;
};

// Fixed capacity, set before processing, so adding allocates nothing.
class ParameterChanges final : public HostObject<platform::plugin::vst3::IParameterChanges> {
public:
    void reserve(std::size_t queues, std::size_t points_per_queue);
    // Only the count goes back to 0. The queues keep their storage and old points, and each is
    // reset when add_parameter_data takes it again.
    void clear() { used_ = 0; }
    // Adds a point to the queue of id; false when full.
    bool add(platform::plugin::vst3::ParamId id, std::int32_t offset, double value);

    std::int32_t get_parameter_count() override { return static_cast<std::int32_t>(used_); }
    platform::plugin::vst3::IParamValueQueue* get_parameter_data(std::int32_t index) override;
    platform::plugin::vst3::IParamValueQueue*
    add_parameter_data(const platform::plugin::vst3::ParamId& id, std::int32_t& index) override;

private:
    // The size of this vector is the number of different ids one block can change. Only the first
    // used_ entries are in use; the rest are spare.
    std::vector<ParamValueQueue> queues_;
    std::size_t used_ = 0;
    std::size_t points_per_queue_ = 0;
};

// The note and other events of one block, kept in the order they were added.
class EventList final : public HostObject<platform::plugin::vst3::IEventList> {
public:
    // Sets the room that add_event checks against. Reserving less than before does not lower it,
    // since a vector's capacity does not shrink here.
    void reserve(std::size_t capacity) { events_.reserve(capacity); }
    void clear() { events_.clear(); }

    std::int32_t get_event_count() override { return static_cast<std::int32_t>(events_.size()); }
    platform::plugin::vst3::TResult get_event(std::int32_t index,
                                              platform::plugin::vst3::Event& e) override;
    platform::plugin::vst3::TResult add_event(platform::plugin::vst3::Event& e) override;

private:
    std::vector<platform::plugin::vst3::Event> events_;
};

// Tells the plug-in the host's name; requests to create host-side objects are turned down with
// result_not_implemented.
class HostApplication final : public HostObject<platform::plugin::vst3::IHostApplication> {
public:
    platform::plugin::vst3::TResult get_name(platform::plugin::vst3::String128 name) override;
    platform::plugin::vst3::TResult create_instance(platform::plugin::vst3::Tuid cid,
                                                    platform::plugin::vst3::Tuid iid,
                                                    void** obj) override;
};

// Edits from the plug-in's side are taken and counted, restart requests kept; this host has no
// editor to show them.
class ComponentHandler final : public HostObject<platform::plugin::vst3::IComponentHandler> {
public:
    // A running total: take_restarts empties the restart list but leaves this count alone.
    std::size_t edits() const { return edits_; }
    // The flags of every restart_component call since the last take.
    std::vector<std::int32_t> take_restarts() { return std::exchange(restarts_, {}); }

    platform::plugin::vst3::TResult begin_edit(platform::plugin::vst3::ParamId) override;
    platform::plugin::vst3::TResult perform_edit(platform::plugin::vst3::ParamId,
                                                 platform::plugin::vst3::ParamValue) override;
    platform::plugin::vst3::TResult end_edit(platform::plugin::vst3::ParamId) override;
    platform::plugin::vst3::TResult restart_component(std::int32_t) override;

private:
    std::size_t edits_ = 0;
    // One entry per call in the order received, with repeated flags kept rather than merged.
    std::vector<std::int32_t> restarts_;
};

} // namespace vorlane::host

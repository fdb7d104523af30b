/*
 * Carries one block's parameter changes between host and plug-in: a list is walked by index, and
 * each queue in it names its parameter and is read point by point. The destructors are protected
 * and non-virtual, so objects are given up through the reference count, not by delete.
 */
#pragma once

#include "platform/plugin/vst3/types.hpp"

namespace platform::plugin::vst3 {

// The points of one parameter within a block, in sample-offset order.
class IParamValueQueue : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

    virtual ParamId get_parameter_id() = 0;
    virtual std::int32_t get_point_count() = 0;
    virtual TResult get_point(std::int32_t index, std::int32_t& sample_offset,
                              ParamValue& value) = 0;
    virtual TResult add_point(std::int32_t sample_offset, ParamValue value,
                              std::int32_t& index) = 0;

protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

    virtual std::int32_t get_parameter_count() = 0;
    // The index is a place in this block's list, not a parameter id; the id comes from the queue.
    virtual IParamValueQueue* get_parameter_data(std::int32_t index) = 0;
    virtual IParamValueQueue* add_parameter_data(const ParamId& id, std::int32_t& index) = 0;

protected:
    ~IParameterChanges() = default;
};

} // namespace platform::plugin::vst3

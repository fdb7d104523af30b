#pragma once

#include "platform/plugin/vst3/base.hpp"

namespace platform::plugin::vst3 {

// The context a host hands to IPluginBase::initialize.
class IHostApplication : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

    virtual TResult get_name(String128 name) = 0;
    virtual TResult create_instance(Tuid cid, Tuid iid, void** obj) = 0;

protected:
    ~IHostApplication() = default;
};

} // namespace platform::plugin::vst3

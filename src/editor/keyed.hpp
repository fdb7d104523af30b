#pragma once

#include "platform/gui/widgets/wrapper.hpp"

#include <cstdint>

namespace vorlane {

// A node of its own identity: a change of key drops what the previous content had open.
template <class Msg> class Keyed final : public platform::gui::Wrapper<Msg> {
public:
    Keyed(platform::gui::Element<Msg> content, std::uint64_t key)
        : platform::gui::Wrapper<Msg>(std::move(content)), key_(key) {}
    std::uint64_t key() const override { return key_; }

private:
    std::uint64_t key_;
};

} // namespace vorlane

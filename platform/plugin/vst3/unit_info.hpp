/*
 * Lets a host browse a plug-in's units and program lists. Units form a tree through
 * parent_unit_id, and each may point to a program list by id. The host takes counts first, fetches
 * descriptions by index, and then uses the ids found there to ask for programs.
 */
#pragma once

#include "platform/plugin/vst3/bstream.hpp"
#include "platform/plugin/vst3/types.hpp"

namespace platform::plugin::vst3 {

struct UnitInfo {
    UnitId id;
    UnitId parent_unit_id;
    String128 name;
    // Holds no_program_list_id when the unit has no programs.
    ProgramListId program_list_id;
};

struct ProgramListInfo {
    ProgramListId id;
    String128 name;
    std::int32_t program_count;
};

class IUnitInfo : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

    virtual std::int32_t get_unit_count() = 0;
    virtual TResult get_unit_info(std::int32_t unit_index, UnitInfo& info) = 0;
    virtual std::int32_t get_program_list_count() = 0;
    // Takes a position in the list of lists, whereas the program calls below take the id found in
    // the returned info; the two numbers need not agree.
    virtual TResult get_program_list_info(std::int32_t list_index, ProgramListInfo& info) = 0;
    virtual TResult get_program_name(ProgramListId list_id, std::int32_t program_index,
                                     String128 name) = 0;
    virtual TResult get_program_info(ProgramListId list_id, std::int32_t program_index,
                                     const Char8* attribute_id, String128 attribute_value) = 0;
    virtual TResult has_program_pitch_names(ProgramListId list_id, std::int32_t program_index) = 0;
    virtual TResult get_program_pitch_name(ProgramListId list_id, std::int32_t program_index,
                                           std::int16_t midi_pitch, String128 name) = 0;
    virtual UnitId get_selected_unit() = 0;
    virtual TResult select_unit(UnitId id) = 0;
    virtual TResult get_unit_by_bus(MediaType type, BusDirection dir, std::int32_t bus_index,
                                    std::int32_t channel, UnitId& unit_id) = 0;
    // One argument serves for both kinds of id. Both are 32-bit integer aliases, so a mix-up
    // compiles without complaint.
    virtual TResult set_unit_program_data(std::int32_t list_or_unit_id, std::int32_t program_index,
                                          IBStream* data) = 0;

protected:
    ~IUnitInfo() = default;
};

} // namespace platform::plugin::vst3

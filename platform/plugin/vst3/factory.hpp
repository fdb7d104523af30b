/*
 * Declares how a VST3 host discovers and creates the classes in a plug-in module. The host loads
 * the library, calls the entry function, fetches the factory through its exported symbol, walks
 * the classes by index and creates instances by class id. The exit function comes last, before
 * unloading. Structures and method order are fixed by the binary interface.
 */
#pragma once

#include "platform/plugin/vst3/base.hpp"

namespace platform::plugin::vst3 {

// Bits for FactoryInfo::flags; bit 2 has no constant here, so the values are not consecutive.
inline constexpr std::int32_t factory_flags_classes_discardable = 1 << 0;
inline constexpr std::int32_t factory_flags_license_check = 1 << 1;
inline constexpr std::int32_t factory_flags_component_non_discardable = 1 << 3;
inline constexpr std::int32_t factory_flags_unicode = 1 << 4;

struct FactoryInfo {
    // The text fields have a fixed size including the terminator, so 63 characters fit here.
    Char8 vendor[64];
    Char8 url[256];
    Char8 email[128];
    std::int32_t flags;
};

// For the cardinality field: the class may be instantiated any number of times.
inline constexpr std::int32_t many_instances = 0x7FFFFFFF;

struct ClassInfo {
    Tuid cid;
    std::int32_t cardinality;
    Char8 category[32];
    Char8 name[64];
};

// Category texts that the host compares exactly; the longer one below takes 27 bytes with its
// terminator and fits the 32-byte field.
inline constexpr Char8 audio_module_class[] = "Audio Module Class";
inline constexpr Char8 component_controller_class[] = "Component Controller Class";

inline constexpr std::uint32_t class_flag_distributable = 1u << 0;
inline constexpr std::uint32_t class_flag_simple_mode_supported = 1u << 1;

// Begins with the same four fields as ClassInfo, then adds the details that get_class_info2
// reports.
struct ClassInfo2 {
    Tuid cid;
    std::int32_t cardinality;
    Char8 category[32];
    Char8 name[64];
    std::uint32_t class_flags;
    Char8 sub_categories[128]; // "|"-separated
    Char8 vendor[64];
    Char8 version[64];
    Char8 sdk_version[64];
};

class IPluginFactory : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

    virtual TResult get_factory_info(FactoryInfo* info) = 0;
    virtual std::int32_t count_classes() = 0;
    virtual TResult get_class_info(std::int32_t index, ClassInfo* info) = 0;
    // `cid` and `iid` point to 16 raw bytes despite the string type. An id may contain zero bytes,
    // so compare with memcmp, as Uid::matches does, not with string functions.
    virtual TResult create_instance(FIDString cid, FIDString iid, void** obj) = 0;

protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr Uid iid = make_uid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

    // Takes the slot after the inherited methods, so an IPluginFactory2 also works where an
    // IPluginFactory is expected.
    virtual TResult get_class_info2(std::int32_t index, ClassInfo2* info) = 0;

protected:
    ~IPluginFactory2() = default;
};

// The module's exports, resolved by name.
inline constexpr char factory_symbol[] = "GetPluginFactory";
// Called with the library handle before the factory is fetched; its counterpart below is called
// after the last object is released.
inline constexpr char module_entry_symbol[] = "ModuleEntry";
inline constexpr char module_exit_symbol[] = "ModuleExit";
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* shared_library_handle);
using ModuleExitProc = bool (*)();

} // namespace platform::plugin::vst3

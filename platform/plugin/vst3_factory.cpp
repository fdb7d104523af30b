/*
 * Presents the one instrument to a VST3 host as a factory with a single class. A host gets the
 * factory from vst3_get_factory, reads the class id from the info calls and passes it back to
 * create_instance, which builds a plug-in and hands over the requested interface. The factory
 * lives by its own reference count and keeps only a reference to the definition, which must
 * therefore outlive it.
 */
#include "platform/plugin/vst3_factory.hpp"

#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/fixed_text.hpp"
#include "platform/plugin/logger.hpp"
#include "platform/plugin/vst3_plugin.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

namespace platform::plugin {

namespace {

constexpr char kSdkVersion[] = "VST 3.7.0";

class Vst3Factory final : public vst3::IPluginFactory2 {
public:
    explicit Vst3Factory(const PluginDefinition& definition) : definition_(definition) {}

    // Clears the output before the id is checked, so a refused request leaves null and not a stale
    // pointer. On success the caller owns one more reference.
    vst3::TResult query_interface(const vst3::Tuid iid, void** obj) noexcept override {
        if (obj == nullptr) {
            return vst3::result_invalid_argument;
        }
        *obj = nullptr;
        // One pointer serves all three ids because the interfaces form a single inheritance chain.
        // The cast to IPluginFactory2 matters, since the host reads the void pointer back as an
        // interface.
        if (!vst3::FUnknown::iid.matches(iid) && !vst3::IPluginFactory::iid.matches(iid) &&
            !vst3::IPluginFactory2::iid.matches(iid)) {
            return vst3::result_no_interface;
        }
        *obj = static_cast<vst3::IPluginFactory2*>(this);
        add_ref();
        return vst3::result_ok;
    }

    // Relaxed order is enough here: a caller already holds a reference, so the object can't vanish
    // during the increment.
    std::uint32_t add_ref() noexcept override {
        return references_.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::uint32_t release() noexcept override {
        // The release half publishes this thread's writes, and the acquire half lets the thread
        // that drops the last reference see them all before it deletes.
        const std::uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        // Returns the local copy, as the member is gone once the object has been deleted.
        return left;
    }

    vst3::TResult get_factory_info(vst3::FactoryInfo* info) noexcept override {
        return guarded("vst3 get_factory_info", vst3::result_false, [&]() -> vst3::TResult {
            if (info == nullptr) {
                return vst3::result_invalid_argument;
            }
            const PluginDescriptor& d = definition_.descriptor();
            *info = {};
            copy_fixed_text(d.vendor, info->vendor, sizeof info->vendor);
            copy_fixed_text(d.url, info->url, sizeof info->url);
            copy_fixed_text(d.email, info->email, sizeof info->email);
            info->flags = vst3::factory_flags_unicode;
            return vst3::result_ok;
        });
    }

    // Must agree with get_class_info, which accepts index 0 alone.
    std::int32_t count_classes() noexcept override { return 1; }

    vst3::TResult get_class_info(std::int32_t index, vst3::ClassInfo* info) noexcept override {
        return guarded("vst3 get_class_info", vst3::result_false, [&]() -> vst3::TResult {
            if (index != 0 || info == nullptr) {
                return vst3::result_invalid_argument;
            }
            const PluginDescriptor& d = definition_.descriptor();
            *info = {};
            // The id is raw bytes that may contain zeros, so it is copied by length and not as
            // text.
            std::memcpy(info->cid, d.vst3_class_id.data(), sizeof info->cid);
            info->cardinality = vst3::many_instances;
            copy_fixed_text(vst3::audio_module_class, info->category, sizeof info->category);
            copy_fixed_text(d.name, info->name, sizeof info->name);
            return vst3::result_ok;
        });
    }

    vst3::TResult get_class_info2(std::int32_t index, vst3::ClassInfo2* info) noexcept override {
        return guarded("vst3 get_class_info2", vst3::result_false, [&]() -> vst3::TResult {
            // Builds on get_class_info so that both calls report the same id, category and name.
            // Its index check serves here too, and a failure there comes back as an invalid
            // argument.
            vst3::ClassInfo base{};
            if (info == nullptr || get_class_info(index, &base) != vst3::result_ok) {
                return vst3::result_invalid_argument;
            }
            const PluginDescriptor& d = definition_.descriptor();
            *info = {};
            std::memcpy(info->cid, base.cid, sizeof info->cid);
            info->cardinality = base.cardinality;
            // The length is that of the destination, so the array in ClassInfo must be at least as
            // long as the one in ClassInfo2.
            std::memcpy(info->category, base.category, sizeof info->category);
            std::memcpy(info->name, base.name, sizeof info->name);
            copy_fixed_text(d.vst3_subcategories, info->sub_categories,
                            sizeof info->sub_categories);
            copy_fixed_text(d.vendor, info->vendor, sizeof info->vendor);
            copy_fixed_text(d.version, info->version, sizeof info->version);
            copy_fixed_text(kSdkVersion, info->sdk_version, sizeof info->sdk_version);
            return vst3::result_ok;
        });
    }

    // Both ids are typed as strings but read as binary: cid must point to as many bytes as the
    // class id holds.
    vst3::TResult create_instance(vst3::FIDString cid, vst3::FIDString iid,
                                  void** obj) noexcept override {
        return guarded("vst3 create_instance", vst3::result_internal_error, [&]() -> vst3::TResult {
            if (obj == nullptr) {
                return vst3::result_invalid_argument;
            }
            *obj = nullptr;
            const PluginDescriptor& d = definition_.descriptor();
            // The null tests come first because memcmp may not be given a null pointer.
            if (cid == nullptr || iid == nullptr ||
                std::memcmp(cid, d.vst3_class_id.data(), d.vst3_class_id.size()) != 0) {
                return vst3::result_invalid_argument;
            }
            auto* plugin = new Vst3Plugin(d, definition_.build());
            const vst3::TResult result = plugin->query_interface(iid, obj);
            // Drops the reference held since creation. If query_interface succeeded, the host's
            // reference keeps the plug-in alive; if it failed, this destroys the plug-in and the
            // error is passed on.
            plugin->release();
            return result;
        });
    }

private:
    // Private, so that outside code can't delete a factory or put one on the stack; release is the
    // way out.
    ~Vst3Factory() = default;

    const PluginDefinition& definition_;
    // Starts at one for the pointer handed to the host, so the first unmatched release deletes the
    // factory.
    std::atomic<std::uint32_t> references_{1};
};

} // namespace

vst3::IPluginFactory* vst3_get_factory(const PluginDefinition& definition) noexcept {
    return guarded("vst3 GetPluginFactory", static_cast<vst3::IPluginFactory*>(nullptr),
                   [&] { return new Vst3Factory(definition); });
}

// Ignores the library handle; the logger needs nothing from it.
bool vst3_module_entry(void*) noexcept {
    return guarded("vst3 ModuleEntry", false, [] {
        install_logger();
        return true;
    });
}

} // namespace platform::plugin

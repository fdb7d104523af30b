// The VST3 exports, the factory and the instance's interfaces and lifecycle.

#include "platform/plugin/vst3/factory.hpp"
#include "tests/host/vst3/vst3_driver.hpp"
#include "tests/support/allocation_counter.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace vorlane::e2e {
namespace {

// Reads a fixed-size char field up to its first zero, or whole if it has none, so a field filled
// to the brim is not read past its end.
std::string text(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

TEST(Vst3Entry, FactoryAndClassInfo) {
    // The factory is borrowed from the shared library object, so this test does not release it.
    vst3::IPluginFactory* factory = vst3_library()->factory();
    vst3::FactoryInfo info{};
    ASSERT_EQ(factory->get_factory_info(&info), vst3::result_ok);
    EXPECT_EQ(text(info.vendor, sizeof info.vendor), "Brindmoor");
    EXPECT_EQ(text(info.url, sizeof info.url), "https://brindmoor.com/vorlane");
    EXPECT_EQ(text(info.email, sizeof info.email), "info@brindmoor.com");
    EXPECT_EQ(factory->count_classes(), 1);

    vst3::ClassInfo ci{};
    ASSERT_EQ(factory->get_class_info(0, &ci), vst3::result_ok);
    // The class id is sixteen raw bytes without a closing zero, hence memcmp with a length where
    // the other fields go through text().
    EXPECT_EQ(std::memcmp(ci.cid, "brindmoor_vorlan", 16), 0);
    EXPECT_EQ(text(ci.category, sizeof ci.category), "Audio Module Class");
    EXPECT_EQ(text(ci.name, sizeof ci.name), "Vorlane");
    EXPECT_EQ(ci.cardinality, vst3::many_instances);
    // With one class the only valid index is 0; one past the end and a negative index must both be
    // refused.
    EXPECT_NE(factory->get_class_info(1, &ci), vst3::result_ok);
    EXPECT_NE(factory->get_class_info(-1, &ci), vst3::result_ok);

    // The query adds a reference, which the release at the end of the test gives back.
    auto* factory2 = query<vst3::IPluginFactory2>(factory);
    ASSERT_NE(factory2, nullptr);
    vst3::ClassInfo2 ci2{};
    ASSERT_EQ(factory2->get_class_info2(0, &ci2), vst3::result_ok);
    EXPECT_EQ(std::memcmp(ci2.cid, "brindmoor_vorlan", 16), 0);
    EXPECT_EQ(text(ci2.name, sizeof ci2.name), "Vorlane");
    EXPECT_EQ(text(ci2.category, sizeof ci2.category), "Audio Module Class");
    EXPECT_EQ(text(ci2.sub_categories, sizeof ci2.sub_categories), "Instrument|Synth");
    EXPECT_EQ(text(ci2.vendor, sizeof ci2.vendor), "Brindmoor");
    EXPECT_EQ(text(ci2.version, sizeof ci2.version), "0.1.0");
    // rfind with position 0 can match only at the start, so this checks the prefix and accepts
    // whatever version text follows it.
    EXPECT_EQ(text(ci2.sdk_version, sizeof ci2.sdk_version).rfind("VST 3", 0), 0u);
    EXPECT_NE(factory2->get_class_info2(1, &ci2), vst3::result_ok);
    factory2->release();
}

TEST(Vst3Entry, FactoryRefusesOtherClassesAndInterfaces) {
    vst3::IPluginFactory* factory = vst3_library()->factory();
    // The pointer starts out non-null, so the first null check below proves that the factory
    // cleared it on refusal.
    void* object = &object;
    // Differs from the real id only in its last byte, m for n, so a comparison that stops short of
    // sixteen bytes would accept it.
    const char other[16] = {'b', 'r', 'i', 'n', 'd', 'm', 'o', 'o',
                            'r', '_', 'v', 'o', 'r', 'l', 'a', 'm'};
    EXPECT_NE(factory->create_instance(other, vst3::IComponent::iid.data(), &object),
              vst3::result_ok);
    EXPECT_EQ(object, nullptr);
    EXPECT_NE(factory->create_instance(nullptr, vst3::IComponent::iid.data(), &object),
              vst3::result_ok);
    // The class is right here but the interface is not one the instance offers, so creation must
    // fail and leave no object behind.
    EXPECT_NE(factory->create_instance(vorlane_class_id(), vst3::IPlugView::iid.data(), &object),
              vst3::result_ok);
    EXPECT_EQ(object, nullptr);
    EXPECT_NE(factory->create_instance(vorlane_class_id(), vst3::IComponent::iid.data(), nullptr),
              vst3::result_ok);
    EXPECT_EQ(query<vst3::IComponent>(factory), nullptr);
}

// Hosts call the exports again and again while scanning; every factory is a new object that
// lives until its own release, and instances outlive the factory that made them.
TEST(Vst3Entry, ExportsCalledManyTimes) {
    // RTLD_NOW resolves the library's symbols during the load, so an unresolved one shows up as a
    // null handle here and not in a later call.
    void* handle = dlopen(VORLANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    const auto entry = reinterpret_cast<vst3::ModuleEntryProc>(dlsym(handle, "ModuleEntry"));
    const auto exit = reinterpret_cast<vst3::ModuleExitProc>(dlsym(handle, "ModuleExit"));
    const auto get_factory =
        reinterpret_cast<vst3::GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
    ASSERT_TRUE(entry && exit && get_factory);
    std::vector<vst3::IComponent*> components;
    // Each round pairs one entry with one exit. The component from factory a is kept, a is
    // released, and b must still answer, which shows that the two factories do not share a
    // lifetime.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(entry(handle));
        vst3::IPluginFactory* a = get_factory();
        vst3::IPluginFactory* b = get_factory();
        ASSERT_TRUE(a && b);
        EXPECT_NE(a, b);
        void* object = nullptr;
        ASSERT_EQ(a->create_instance(vorlane_class_id(), vst3::IComponent::iid.data(), &object),
                  vst3::result_ok);
        components.push_back(static_cast<vst3::IComponent*>(object));
        a->release();
        EXPECT_EQ(b->count_classes(), 1);
        b->release();
        EXPECT_TRUE(exit());
    }
    // The components are first initialized after all factories are gone and every entry has had
    // its exit. They are released before dlclose, since their code lives in the library.
    for (vst3::IComponent* c : components) {
        EXPECT_EQ(c->initialize(nullptr), vst3::result_ok);
        EXPECT_EQ(c->terminate(), vst3::result_ok);
        c->release();
    }
    dlclose(handle);
}

TEST(Vst3Entry, OneObjectServesEveryInterface) {
    Vst3Driver d;
    vst3::IComponent* c = d.component();
    ASSERT_NE(d.processor(), nullptr);
    ASSERT_NE(d.controller(), nullptr);
    auto* mapping = query<vst3::IMidiMapping>(d.controller());
    auto* units = query<vst3::IUnitInfo>(d.processor());
    auto* context = query<vst3::IProcessContextRequirements>(c);
    auto* unknown = query<vst3::FUnknown>(d.controller());
    auto* base = query<vst3::IPluginBase>(d.controller());
    ASSERT_TRUE(mapping && units && context && unknown && base);
    // Every path leads back to the same object.
    vst3::IComponent* again = query<vst3::IComponent>(units);
    EXPECT_EQ(again, c);
    // Both sides are cast to void* to compare plain addresses: asking for FUnknown must give the
    // same pointer whichever interface is asked, as that pointer is the object's identity.
    EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(c));
    // Masking with need_tempo leaves the plug-in free to ask for other context fields as well.
    EXPECT_EQ(context->get_process_context_requirements() & vst3::need_tempo, vst3::need_tempo);
    EXPECT_EQ(query<vst3::IPlugView>(c), nullptr);
    void* none = &none;
    EXPECT_EQ(c->query_interface(vst3::IBStream::iid.data(), &none), vst3::result_no_interface);
    EXPECT_EQ(none, nullptr);
    // Every successful query above added a reference, so all six are released; the driver keeps
    // its own three.
    for (vst3::FUnknown* i :
         std::initializer_list<vst3::FUnknown*>{again, mapping, units, context, unknown, base})
        i->release();

    // It is its own controller: no separate class to create.
    vst3::Tuid id{};
    EXPECT_NE(c->get_controller_class_id(id), vst3::result_ok);
    EXPECT_EQ(d.controller()->create_view("other"), nullptr);
    vst3::IPlugView* view = d.controller()->create_view("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(d.controller()->create_view("editor"), nullptr) << "one view at a time";
    view->release();
}

TEST(Vst3Entry, InitializeAndTerminateTwice) {
    Vst3Driver d;
    // The driver's constructor has already initialized the component, so these are repeated calls,
    // and the one through the controller reaches the same object.
    EXPECT_EQ(d.component()->initialize(nullptr), vst3::result_ok);
    EXPECT_EQ(d.controller()->initialize(nullptr), vst3::result_ok);
    ASSERT_TRUE(d.activate());
    d.note_on(0, 60);
    EXPECT_GT(peak(d.process(512).left), 0.0);
    // Both terminates arrive while the instance is still active, the second on an object already
    // terminated.
    EXPECT_EQ(d.controller()->terminate(), vst3::result_ok);
    EXPECT_EQ(d.component()->terminate(), vst3::result_ok);
    // Initialized once more so that the driver's destructor ends a live instance in the usual way.
    EXPECT_EQ(d.component()->initialize(nullptr), vst3::result_ok);
}

// Several instances at once, each with its own sound, released in an order of their own.
TEST(Vst3Entry, InstancesLiveApartAndGoInAnyOrder) {
    std::vector<std::unique_ptr<Vst3Driver>> drivers;
    for (int i = 0; i < 4; ++i) {
        drivers.push_back(std::make_unique<Vst3Driver>());
        // The rates are 44100, 48100, 52100 and 56100 Hz, so state shared between instances would
        // also mix up their sample rates.
        ASSERT_TRUE(drivers.back()->activate(44100.0 + 4000.0 * i));
    }
    // Only instances 1 and 3 get a note. In all four blocks they must sound while 0 and 2 stay at
    // exactly 0.
    drivers[1]->note_on(0, 60);
    drivers[3]->note_on(10, 72);
    for (int block = 0; block < 4; ++block)
        for (int i = 0; i < 4; ++i) {
            const Stereo out = drivers[static_cast<std::size_t>(i)]->process(256);
            EXPECT_EQ(peak(out.left) > 0.0, i == 1 || i == 3) << i;
        }
    // The order 2, 0, 3, 1 is neither that of creation nor its reverse.
    for (const std::size_t i : {2u, 0u, 3u, 1u})
        drivers[i].reset();
}

// Memory running out anywhere while an instance is made or activated is answered as an error
// result, never as an exception into the host; the library works on after it.
TEST(Vst3Entry, OutOfMemoryIsAnErrorResultNeverAnException) {
    vst3::IPluginFactory* factory = vst3_library()->factory();
    // The allowances move the failure from the very first allocation to deeper inside the
    // construction.
    for (const std::size_t allowed : {0u, 1u, 20u, 300u}) {
        void* object = &object;
        vst3::TResult result = vst3::result_ok;
        {
            // The inner scope ends the failure before the checks run, because building their
            // messages allocates too.
            const testing::AllocationFailure failing(allowed);
            result =
                factory->create_instance(vorlane_class_id(), vst3::IComponent::iid.data(), &object);
        }
        EXPECT_NE(result, vst3::result_ok) << "with " << allowed << " allocations allowed";
        EXPECT_EQ(object, nullptr) << "with " << allowed << " allocations allowed";
    }

    Vst3Driver d;
    vst3::ProcessSetup setup{vst3::process_mode_realtime, vst3::sample_32, 1024, 48000};
    // Setup runs with memory available, so the loop below tests set_active alone.
    ASSERT_EQ(d.processor()->setup_processing(setup), vst3::result_ok);
    for (const std::size_t allowed : {0u, 1u}) {
        vst3::TResult result = vst3::result_ok;
        {
            const testing::AllocationFailure failing(allowed);
            result = d.component()->set_active(1);
        }
        EXPECT_EQ(result, vst3::result_false) << "with " << allowed << " allocations allowed";
    }
    // After the failed activation process() must still return ok and write zeros; the 7.0 filler
    // would show if it wrote nothing.
    d.note_on(0, 60);
    EXPECT_EQ(peak(d.process(256).left), 0.0) << "a failed activation plays";
    // The same instance then activates and plays, so the failures left nothing behind that blocks
    // a retry.
    ASSERT_TRUE(d.activate());
    d.note_on(0, 60);
    EXPECT_GT(peak(d.process(4096).left), 0.0);
}

} // namespace
} // namespace vorlane::e2e

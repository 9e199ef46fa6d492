// The whole set of components in one run, as the application starts and ends: created in order, told the
// run levels, the background tasks waited for, everything destroyed in reverse order.

#include "Components/AudioDevice/VxAudioDeviceHandler.h"
#include "Components/Lifecycle/RunlevelHandler/VxRunlevelClient.h"
#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/Lifecycle/VxPendingComponent.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace VX::Aaa
{
// Points at m_calls while a VxComponentsFactoryTest runs and is null otherwise, so a probe called
// outside a test notes nothing.
std::vector<std::string>* broadcastCalls = nullptr;

// All probes write into one list, which makes the order between different kinds of receivers
// visible: run level 2 at the first probe becomes "first:2".
void noteBroadcastCall(const std::string& who, Interfaceable::RunLevel runLevel)
{
    if (broadcastCalls != nullptr)
        broadcastCalls->push_back(who + ":" + std::to_string(runLevel));
}

// Sorts before every interface of the application ("class VX::Aaa..." < "class VX::Audio...").
class VxIFirstProbe : public Interfaceable, public InterfaceClass<VxIFirstProbe>
{
public:
    void setRunLevel(RunLevel runLevel) override { noteBroadcastCall("first", runLevel); }
};
} // namespace VX::Aaa

// Sorts after every interface of the application ("class Z..." > "class VxMessageHandlerInterfaceBase").
class ZzLastProbe : public Interfaceable, public InterfaceClass<ZzLastProbe>
{
public:
    // Counterpart of the first probe: when both are noted in this order, the broadcast has gone
    // through the registry from one end to the other.
    void setRunLevel(RunLevel runLevel) override { VX::Aaa::noteBroadcastCall("last", runLevel); }
};

namespace
{
using VX::Lifecycle::VxComponentId;

// Hears of a run level through the message and not through the registry. The test holds it in an
// optional, to release its callback before the components go down.
class RunLevelChangedProbe : public VxMessageListener<RunLevelChangedProbe>
{
public:
    RunLevelChangedProbe() { VxMessageHandler::registerMessageCallback(this, &RunLevelChangedProbe::onChanged); }
    void onChanged(const VxMessageRunLevelChanged& message)
    {
        VX::Aaa::noteBroadcastCall("changed", message.getPayload().getParameter<0>());
    }
};

// The third way a run level arrives: through the VxRunlevelClient base, with no registration in
// this class or in the test.
class ClientProbe : public VX::Lifecycle::VxRunlevelClient<ClientProbe>
{
public:
    void setRunLevel(Interfaceable::RunLevel runLevel) override { VX::Aaa::noteBroadcastCall("client", runLevel); }
};

// One row of componentTable: what the registry must gain when this one component is created.
struct PublishedKeys
{
    VxComponentId id;
    // Written as the registry lists them, with the word "class" in front. Empty for a component
    // that registers no interface, such as ErrorHandler.
    std::vector<std::string> keys;
    // Components that hold the place of a service not yet part of the application may publish nothing.
    bool mayBePending;
};

// Creation order with what each component publishes.
const std::vector<PublishedKeys> componentTable{
    {VxComponentId::MessageHandler, {"class VxMessageHandlerInterfaceBase"}, false},
    {VxComponentId::ErrorHandler, {}, false},
    {VxComponentId::DefaultErrorListener, {}, false},
    {VxComponentId::ConfigManager,
     {"class VX::Config::VxIConfigItemChangeNotificationDispatcher", "class VX::Config::VxIConfigManager"}, false},
    {VxComponentId::StateMachine,
     {"class VX::StateMachine::VxIStateMachine", "class VX::StateMachine::VxIStateMachineClientRegistration"}, false},
    {VxComponentId::ThreadPool,
     {"class VX::ThreadPool::VxIThreadPool", "class VX::ThreadPool::VxIThreadPoolMessageThread"}, false},
    {VxComponentId::Messaging, {"class VX::Messaging::VxIMessaging"}, false},
    {VxComponentId::ProjectDataChangeNotificationDispatcher,
     {"class VX::Data::VxIProjectDataChangeNotificationDispatcher"}, false},
    {VxComponentId::TextTranslationHandler, {"class VX::Resources::VxITextTranslationHandler"}, false},
    {VxComponentId::CommandHandler, {"class VX::UI::VxICommandHandler"}, false},
    {VxComponentId::ProjectState, {"class VX::ProjectHandling::VxIProjectState"}, true},
    {VxComponentId::ProjectHandler, {"class VX::ProjectHandling::VxIProjectHandler"}, true},
    {VxComponentId::PresetHandler, {"class VX::Preset::VxIPresetHandler"}, true},
    {VxComponentId::AudioDeviceHandler, {"class VX::Audio::VxIAudioDeviceHandler"}, false},
    {VxComponentId::AudioController, {"class VxIAudioController"}, true},
    {VxComponentId::Style, {"class VX::UI::Style::VxIStyle"}, false},
    {VxComponentId::ShutdownSynchronizer, {"class VX::Lifecycle::VxIShutdownSynchronizer"}, false},
    {VxComponentId::TestManager, {"class VX::Test::VxITestManager"}, false},
    {VxComponentId::AutomatedTestFactory, {"class VX::Test::AutomatedTest::VxIAutomatedTestFactory"}, false},
    {VxComponentId::Dialogs, {"class VX::UI::VxIDialogs"}, false},
};

// The registry's order, which is the order of the run-level broadcast.
const std::vector<std::string> registryOrder{
    "class VX::Audio::VxIAudioDeviceHandler",
    "class VX::Config::VxIConfigItemChangeNotificationDispatcher",
    "class VX::Config::VxIConfigManager",
    "class VX::Data::VxIProjectDataChangeNotificationDispatcher",
    "class VX::Lifecycle::VxIShutdownSynchronizer",
    "class VX::Messaging::VxIMessaging",
    "class VX::Preset::VxIPresetHandler",
    "class VX::ProjectHandling::VxIProjectHandler",
    "class VX::ProjectHandling::VxIProjectState",
    "class VX::Resources::VxITextTranslationHandler",
    "class VX::StateMachine::VxIStateMachine",
    "class VX::StateMachine::VxIStateMachineClientRegistration",
    "class VX::Test::AutomatedTest::VxIAutomatedTestFactory",
    "class VX::Test::VxITestManager",
    "class VX::ThreadPool::VxIThreadPool",
    "class VX::ThreadPool::VxIThreadPoolMessageThread",
    "class VX::UI::Style::VxIStyle",
    "class VX::UI::VxICommandHandler",
    "class VX::UI::VxIDialogs",
    "class VxIAudioController",
    "class VxMessageHandlerInterfaceBase",
};

// Index starts at 0 but the ids start at 1, as 0 is Unknown: a sequence of 20 adds the ids 1 to
// 20. The fold over the comma operator adds them from left to right.
template <int... Index>
void addPlaceholderComponents(VX::Lifecycle::VxComponentsFactory& factory, std::integer_sequence<int, Index...>)
{
    (factory.addComponent<VX::Lifecycle::VxPendingComponent<static_cast<VxComponentId>(Index + 1)>>(), ...);
}

// A set, so that comparisons ask which keys are there and not in which order; the order is checked
// separately against registryOrder.
std::set<std::string> registeredKeys()
{
    const auto keys = InterfaceManager::getKeys();
    return {keys.begin(), keys.end()};
}

// A process in which the application's services can run: a message loop, a display, the null audio device.
class VxComponentsFactoryTest : public testing::Test
{
protected:
    // The environment variable and the assertion mode belong to the whole process, so both are
    // saved here and put back in TearDown.
    void SetUp() override
    {
        // An unset variable leaves the optional empty, which tells TearDown to unset it again
        // instead of giving it some value.
        if (const char* previous = std::getenv("QUORVIN_AUDIO_DEVICE"))
            m_previous_audio_device = previous;
        ::setenv("QUORVIN_AUDIO_DEVICE", "null", 1);
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        // The tests look for failed checks in the log, so they fix the mode instead of relying on
        // the one in force.
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        VX::Aaa::broadcastCalls = &m_calls;
    }

    void TearDown() override
    {
        // A factory that is still there means that the test stopped before shutdownComponents, for
        // instance at a failed ASSERT.
        if (VX::Lifecycle::getComponentsFactory() != nullptr)
            endFailedRun();
        // The fixture and its m_calls are destroyed after this, and the pointer must not outlive
        // the list.
        VX::Aaa::broadcastCalls = nullptr;
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        if (m_previous_audio_device)
            ::setenv("QUORVIN_AUDIO_DEVICE", m_previous_audio_device->c_str(), 1);
        else
            ::unsetenv("QUORVIN_AUDIO_DEVICE");
    }

    // A run that stopped half-way: end what it started as far as it goes, and leave the registry empty.
    static void endFailedRun()
    {
        // An exception from a half-built set of components must not keep the registry from being
        // emptied, or the next test would fail at its first look at the keys.
        try
        {
            // The test manager is created after the shutdown synchronizer, so if it is registered
            // the synchronizer can be asked. In a run that stopped earlier the wait is left out.
            if (InterfaceManager::isInterfaceRegistered<VX::Test::VxITestManager>())
                InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
            VX::Lifecycle::shutdownComponents();
        }
        catch (...)
        {
        }
        InterfaceManager::clear();
    }

    // Looks for the source text of a check as the log prints it. Whoever edits such an expression
    // in the factory has to edit the strings in the test as well.
    bool loggedCheck(const std::string& expression) const
    {
        return m_log.contains("Expression failed     : " + expression);
    }

    // Declared first, so JUCE is up before the other members are built and goes down after them.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    std::vector<std::string> m_calls;
    std::optional<std::string> m_previous_audio_device;
    VX::Util::VxAssertionMode m_assertion_mode{};
};
} // namespace

TEST_F(VxComponentsFactoryTest, OneRunCreatesInOrderBroadcastsWaitsAndTearsEverythingDown)
{
    // The lists of keys are compared in registry order, which is sorted. A new key put in the
    // wrong place is caught here and not later as a puzzling mismatch.
    ASSERT_TRUE(std::is_sorted(registryOrder.begin(), registryOrder.end()));
    // Keys left behind by an earlier test would upset the comparisons below.
    ASSERT_TRUE(InterfaceManager::getKeys().empty());

    VX::Lifecycle::createComponentsFactory();
    auto* factory = VX::Lifecycle::getComponentsFactory();
    ASSERT_NE(factory, nullptr);
    std::vector<VxComponentId> expectedOrder;
    for (const auto& component : componentTable)
        expectedOrder.push_back(component.id);
    EXPECT_EQ(factory->getCreationOrder(), expectedOrder);
    EXPECT_TRUE(InterfaceManager::getKeys().empty()) << "adding creates nothing";

    // Each creation finds exactly the interfaces of the components before it.
    std::set<std::string> published;
    // The set published grows row by row: before a create the registry must equal it, and
    // afterwards it must equal it with the new keys added. ASSERT stops at the first difference,
    // since later rows would only repeat it.
    for (const auto& component : componentTable)
    {
        ASSERT_EQ(registeredKeys(), published) << "before component " << static_cast<int>(component.id);
        factory->create(component.id);
        const auto after = registeredKeys();
        for (const auto& key : component.keys)
            if (after.count(key) != 0 || !component.mayBePending)
                published.insert(key);
        // A required key that is missing was still put into published, so the sets differ. A
        // missing key that may be pending was left out, so they agree. A key that the table does
        // not name makes them differ from the other side.
        ASSERT_EQ(after, published) << "after component " << static_cast<int>(component.id);
    }
    std::vector<std::string> expectedKeys;
    // The full list without the keys that pending components held back. The result is compared as
    // a vector, so here the order counts too.
    std::copy_if(registryOrder.begin(), registryOrder.end(), std::back_inserter(expectedKeys),
                 [&](const std::string& key) { return published.count(key) != 0; });
    EXPECT_EQ(InterfaceManager::getKeys(), expectedKeys);

    // Registered only now, because the comparison above must see the components' keys alone. The
    // registry gets their addresses, so both stay in scope until after the shutdown.
    VX::Aaa::VxIFirstProbe first;
    ZzLastProbe last;
    InterfaceManager::setInterface<VX::Aaa::VxIFirstProbe>(&first);
    InterfaceManager::setInterface<ZzLastProbe>(&last);
    std::optional<RunLevelChangedProbe> changed(std::in_place);
    ClientProbe client;

    VX::Lifecycle::broadcastRunLevel(Interfaceable::Initializing);
    // Three stages show in one list: the registered interfaces from first to last, then the
    // message, then the run-level clients. Initializing has the value 2.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first:2", "last:2", "changed:2", "client:2"}));
    auto* style = InterfaceManager::getTypedInterface<VX::UI::Style::VxIStyle>();
    EXPECT_EQ(style->getDimension(VX::UI::Style::VxDimensionId::MainWindowWidth), 1280.0f) << "built at Initializing";
    EXPECT_EQ(style->getDimension(VX::UI::Style::VxDimensionId::MainWindowAspectRatio), 1.5f);
    EXPECT_EQ(style->getColour(VX::UI::Style::VxColourId::Accent).getARGB(), 0xFFD8D852u);
    EXPECT_TRUE(m_log.contains("Post sync message <RunLevelChanged>")) << "the change is posted synchronously";
    EXPECT_TRUE(m_log.contains("VxCommandIdentifier list:"));

    // Cleared before each broadcast, so that the list holds the calls of that one alone; Running
    // gives the value 3.
    m_calls.clear();
    VX::Lifecycle::broadcastRunLevel(Interfaceable::Running);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first:3", "last:3", "changed:3", "client:3"}));
    // Released while the message handler still exists. This is why the calls of the shutdown below
    // contain no "changed:4".
    changed.reset();

    // Has to come before shutdownComponents, which destroys the components these tasks work for.
    // Each of the five names must have reported; the log texts are matched letter for letter,
    // spelling included.
    InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
    for (const char* task :
         {"StateMachineThread", "ThreadPoolThread", "ThreadPoolWorkerThreads", "MessageFilterThread", "Watchdog"})
        EXPECT_TRUE(m_log.contains(std::string("Asychronous task reports finished:") + task)) << task;
    EXPECT_TRUE(m_log.contains("All asychronous tasks finished."));

    m_calls.clear();
    VX::Lifecycle::shutdownComponents();
    // The shutdown sends run level 4 itself; the test makes no broadcast for it.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first:4", "last:4", "client:4"}));
    EXPECT_TRUE(InterfaceManager::getKeys().empty()) << "also the probes no component removed";
    EXPECT_EQ(VX::Lifecycle::getComponentsFactory(), nullptr);
    // Covers the whole run, since this test never clears the log.
    EXPECT_FALSE(m_log.contains("Expression failed")) << "every callback released, no check failed";
    try
    {
        // The lookup has to throw, and the description must name the interface asked for. Getting
        // past this line is a failure.
        InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        ADD_FAILURE() << "the registry must be empty";
    }
    catch (const Ostrel::Lib::Exception::OstrelException& exception)
    {
        EXPECT_EQ(exception.getDescription(), "Interface not found: class VX::ThreadPool::VxIThreadPool");
    }
}

TEST_F(VxComponentsFactoryTest, FailedChecksAreReportedAndTheOperationGoesOnOrStops)
{
    // With n items and an end value E, the right side is n - ((n - E) + 1) = E - 1, whatever n is.
    // Twenty components pass this check in the cases below, so E - 1 is 20.
    const std::string countCheck = "m_components.size() == num_component_items - ((num_component_items - "
                                   "static_cast<int>(VxComponentId::PRODUCTION_ITEMS_END)) + 1)";
    const std::string unknownCheck = "component_id != VxComponentId::Unknown";
    const std::string missingCheck = "found && \"VxComponentId not in map.\"";
    const std::string createdCheck = "m_created_called[component_id] == false";
    const std::string destroyedCheck = "m_destroy_called[component_id] == false";
    const std::vector<std::string> allChecks{countCheck, unknownCheck, missingCheck, createdCheck, destroyedCheck};

    // The member reported names the checks that must fail; the remaining ones in allChecks must
    // not.
    struct Case
    {
        std::string name;
        std::function<void(VX::Lifecycle::VxComponentsFactory&)> act;
        std::vector<std::string> reported;
    };
    // Id 0 fails two checks in one call, so the factory goes on after the first. Id 42 is not
    // Unknown but is missing from the map, which leaves one. Destroying a component never created
    // fails none, whereas a second create or destroy of Style finds its flag already set.
    const std::vector<Case> cases{
        {"create id 0", [](auto& f) { f.create(VxComponentId::Unknown); }, {unknownCheck, missingCheck}},
        {"create an id never added", [](auto& f) { f.create(static_cast<VxComponentId>(42)); }, {missingCheck}},
        {"destroy an id never added", [](auto& f) { f.destroy(static_cast<VxComponentId>(42)); }, {missingCheck}},
        {"destroy id 0", [](auto& f) { f.destroy(VxComponentId::Unknown); }, {unknownCheck, missingCheck}},
        {"create twice", [](auto& f) { f.create(VxComponentId::Style);
                                       f.create(VxComponentId::Style); }, {createdCheck}},
        {"destroy twice", [](auto& f) { f.create(VxComponentId::Style);
                                        f.destroy(VxComponentId::Style);
                                        f.destroy(VxComponentId::Style); }, {destroyedCheck}},
        {"destroy without create", [](auto& f) { f.destroy(VxComponentId::Style); }, {}},
        {"every id once", [](auto& f) { f.createAll(); f.destroyAll(); }, {}},
    };
    // Each case gets a new factory, because the flags for created and destroyed components would
    // carry over from one case to the next.
    for (const auto& testCase : cases)
    {
        // Twenty components that create nothing: only the factory's own checks act.
        VX::Lifecycle::VxComponentsFactory factory;
        addPlaceholderComponents(factory, std::make_integer_sequence<int, 20>{});
        // Comes after the adding, so that the log holds only what the case itself brings about.
        m_log.clear();
        testCase.act(factory);
        for (const auto& check : allChecks)
        {
            // Works in both directions: an expected check must be in the log, and one that is not
            // expected must be absent.
            const bool expected = std::find(testCase.reported.begin(), testCase.reported.end(), check)
                                  != testCase.reported.end();
            EXPECT_EQ(loggedCheck(check), expected) << testCase.name << ": " << check;
        }
    }

    // A factory without its twenty components reports the count and still creates.
    VX::Lifecycle::VxComponentsFactory incomplete;
    // One component against the 20 that the count check asks for.
    incomplete.addComponent<VX::Lifecycle::VxPendingComponent<VxComponentId::ProjectHandler>>();
    m_log.clear();
    incomplete.create(VxComponentId::ProjectHandler);
    EXPECT_TRUE(loggedCheck(countCheck));
    EXPECT_FALSE(loggedCheck(createdCheck));
    // The first create found the flag false and set it, so only this one fails createdCheck. A
    // create stopped by the failed count would have left the flag false.
    incomplete.create(VxComponentId::ProjectHandler);
    EXPECT_TRUE(loggedCheck(createdCheck)) << "so the first create ran";
}

/*
 * Checks how the component brings the state machine up and takes it down, as seen through
 * InterfaceManager. create() registers one machine under two interfaces and destroy() removes
 * both, so the tests look the machine up there and not in the component. The registry is shared,
 * so both tests destroy the machine they created; a machine left behind would make the next
 * create() fail.
 */
#include "Source/Infrastructure/ErrorHandler/ErrorHandlerFixture.h"

#include "Exception/OstrelException.h"
#include "Infrastructure/StateMachine/VxComponent_StateMachine.h"
#include "Infrastructure/StateMachine/VxIStateMachineActions.h"
#include "Infrastructure/StateMachine/VxStateMachine.h"
#include "Infrastructure/StateMachine/VxStateMachineInfo.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

using VX::Lifecycle::VxComponent_StateMachine;
using VX::StateMachine::VxIStateMachine;
using VX::StateMachine::VxIStateMachineClientRegistration;
using VX::StateMachine::VxStateMachine;

namespace
{
// Receives no action; only its address matters.
class NoActions : public VX::StateMachine::VxIStateMachineActions
{
public:
    void onSwitchCurrentSide(std::shared_ptr<VxEventSwitchCurrentSide>) override {}
    void onAddTracks(std::shared_ptr<VxEventAddTracks>) override {}
    void onAddSide(std::shared_ptr<VxEvent<3>>) override {}
    void onRemoveSides(std::shared_ptr<VxEventRemoveSides>) override {}
    void onRemoveTracks(std::shared_ptr<VxEventRemoveTracks>) override {}
    void onMoveTracks(std::shared_ptr<VxEventMoveTracks>) override {}
    void onNewProject(std::shared_ptr<VxEvent<9>>) override {}
    void onLoadProject(std::shared_ptr<VxEventProjectProcessing<10>>) override {}
    void onSaveProject(std::shared_ptr<VxEventProjectProcessing<11>>) override {}
    void onGenerateGroove(std::shared_ptr<VxEventGenerateGroove>) override {}
    void onClearGroove(std::shared_ptr<VxEvent<16>>) override {}
    void onCancelGrooveProcessing(std::shared_ptr<VxEvent<17>>) override {}
};

// Turns the exception into its text, so that a step that unexpectedly succeeds shows up as a
// mismatch with "no refusal". Exceptions of other types are not caught and fail the test.
std::string registryRefusal(const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (const Ostrel::Lib::Exception::OstrelException& exception)
    {
        return exception.getDescription();
    }
    return "no refusal";
}
} // namespace

class VxComponent_StateMachineTest : public ErrorHandlerFixture
{
protected:
    // Must stay ahead of the component: members are built in this order and destroyed in reverse,
    // so JUCE is running for the component's whole life.
    juce::ScopedJuceInitialiser_GUI m_juce;
    VxComponent_StateMachine m_component;
};

TEST_F(VxComponent_StateMachineTest, CreateRegistersOneMachineUnderBothInterfacesAndDestroyRemovesIt)
{
    EXPECT_EQ(static_cast<int>(m_component.getComponentId()), 13);
    m_component.create();

    auto* machine = dynamic_cast<VxStateMachine*>(InterfaceManager::getTypedInterface<VxIStateMachine>());
    ASSERT_NE(machine, nullptr);
    auto* registration = InterfaceManager::getTypedInterface<VxIStateMachineClientRegistration>();
    // Equal addresses prove that the second interface belongs to this very machine and not to
    // another one.
    EXPECT_EQ(registration, &machine->getClientRegistration());
    // The machine keeps the plain address, as getActionReceiver() shows, so the handler has to
    // live until destroy() below.
    NoActions handler;
    registration->setReceiver(&handler);
    EXPECT_EQ(machine->getActionReceiver(), &handler);
    // create() alone enters no state.
    EXPECT_EQ(machine->getCurrentState(), StateMachineClient::StateId::Invalid);

    // Must be made while the machine exists, because it registers there on construction. destroy()
    // then takes the machine away beneath it.
    auto listener = std::make_unique<VX::StateMachine::VxStateMachineInfo>();
    m_component.destroy();
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VxIStateMachine>());
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VxIStateMachineClientRegistration>());
    // Outlived the machine: unregistering is skipped.
    EXPECT_NO_THROW(listener.reset());

    // A new start-up after a shutdown builds a fresh machine.
    m_component.create();
    EXPECT_EQ(InterfaceManager::getTypedInterface<VxIStateMachine>()->getCurrentState(), StateMachineClient::StateId::Invalid);
    m_component.destroy();
}

TEST_F(VxComponent_StateMachineTest, SecondCreateAndDestroyWithoutMachineAreRefusedByTheRegistry)
{
    m_component.create();
    auto* first = InterfaceManager::getTypedInterface<VxIStateMachine>();
    auto* firstRegistration = InterfaceManager::getTypedInterface<VxIStateMachineClientRegistration>();

    VxComponent_StateMachine second;
    EXPECT_EQ(registryRefusal([&] { second.create(); }), "Interface already registered.");
    // The refused create() must leave the existing registrations alone, so both pointers are
    // compared with those from before.
    EXPECT_EQ(InterfaceManager::getTypedInterface<VxIStateMachine>(), first);
    EXPECT_EQ(InterfaceManager::getTypedInterface<VxIStateMachineClientRegistration>(), firstRegistration);

    m_component.destroy();
    // The first destroy() has emptied the registry, so the second one finds no machine and throws
    // instead of passing silently.
    EXPECT_EQ(registryRefusal([&] { m_component.destroy(); }),
              "Interface not found: class VX::StateMachine::VxIStateMachine");
}

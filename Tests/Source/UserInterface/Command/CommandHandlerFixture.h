#pragma once

#include "Components/AudioController/VxIAudioController.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/AudioControllerStandIn.h"
#include "Support/DialogsStandIn.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "UserInterface/Command/VxCommandHandler.h"
#include "UserInterface/Dialogs/VxIDialogs.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Stands in for the application's main component, which the command table keeps as the target of its
// actions; records the calls of a bound member action.
namespace VX::Main
{
class MainComponent
{
public:
    void recordCall(int value, bool flag) { calls.emplace_back(value, flag); }
    std::vector<std::pair<int, bool>> calls;
};
} // namespace VX::Main
using VX::Main::MainComponent;

namespace Quorvin::Test
{

// Opens the builder so that a test can bind its own action to a command before the table is built.
class CommandHandlerUnderTest : public VX::UI::VxCommandHandler
{
public:
    using VxCommandHandler::getCommandBuilder;
};

// The expressions of the failed checks reported while the capture ran.
inline std::vector<std::string> reportedFailedChecks(const LogCapture& capture)
{
    static const std::string marker = "Expression failed     : ";
    std::vector<std::string> expressions;
    for (const auto& message : capture.messages())
        if (const auto start = message.find(marker); start != std::string::npos)
        {
            const auto text = message.substr(start + marker.size());
            expressions.push_back(text.substr(0, text.find('\n')));
        }
    return expressions;
}

// A message loop, the message handler, the text table and a registered dialog service around a command
// handler that has passed Initializing; initialise() builds its table as the main component would.
class CommandHandlerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_messages.create();
        m_translation.create();
        InterfaceManager::setInterface<VX::UI::VxIDialogs>(&m_dialogs);
        InterfaceManager::setInterface<VxIAudioController>(&m_audio);
        m_handler = std::make_unique<CommandHandlerUnderTest>();
        m_handler->setRunLevel(Interfaceable::Initializing);
    }

    void TearDown() override
    {
        m_handler.reset();
        InterfaceManager::removeInterface<VxIAudioController>();
        InterfaceManager::removeInterface<VX::UI::VxIDialogs>();
        m_translation.destroy();
        m_messages.destroy();
    }

    void initialise() { m_handler->initialiseCommands(m_main); }

    // Binds an action that counts its runs, with the command's default key; call before initialise().
    void bindCounter(VX::UI::VxCommandIdentifier id, std::uint64_t key, int& counter)
    {
        m_handler->getCommandBuilder().addCommand(id, key, [&counter] { ++counter; });
    }

    template <typename Msg, typename... Args>
    static void post(Args&&... args)
    {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<Msg>(std::forward<Args>(args)...));
    }

    // Runs the message loop until every message posted so far has been delivered.
    static void deliverPosted()
    {
        bool reached = false;
        juce::MessageManager::callAsync([&reached] { reached = true; });
        pumpUntil([&reached] { return reached; });
    }

    static bool pumpUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return Quorvin::Test::pumpMessagesUntil(condition, timeout);
    }

    bool enabled(VX::UI::VxCommandIdentifier id) const { return m_handler->getCommand(id)->isEnabled(); }
    bool ticked(VX::UI::VxCommandIdentifier id) const { return m_handler->getCommand(id)->isTicked(); }

    juce::ScopedJuceInitialiser_GUI m_juce;
    LogCapture m_log;
    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
    VX::Lifecycle::VxComponent_MessageHandler m_messages;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    // The command table binds its dialog and transport commands to these; the tests look at neither.
    DialogsStandIn m_dialogs;
    AudioControllerStandIn m_audio;
    MainComponent m_main;
    std::unique_ptr<CommandHandlerUnderTest> m_handler;
};
} // namespace Quorvin::Test

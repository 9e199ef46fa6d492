#pragma once

#include "UserInterface/Sections/SectionTestSupport.h"
#include "UserInterface/StyledComponentFixture.h"

#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"

#include <string>
#include <vector>

namespace Quorvin::Test
{
// The style, the messaging, the text table, a listener-keeping state machine and a level-feeding audio
// controller: what a section that receives messages needs.
class WiredSectionFixture : public StyledComponentFixture
{
protected:
    void SetUp() override
    {
        m_messages.create();
        m_translation.create();
    }
    void TearDown() override
    {
        m_translation.destroy();
        m_messages.destroy();
    }

    // The message names of the callbacks registered for a receiver whose type name contains the text, in order.
    std::vector<std::string> registrationsOf(const std::string& receiver) const
    {
        std::vector<std::string> names;
        const std::string prefix = "Register callback for ";
        for (const auto& message : m_log.messages())
        {
            const auto at = message.find(prefix);
            if (at == std::string::npos || message.find(receiver) == std::string::npos)
                continue;
            const auto start = at + prefix.size();
            names.push_back(message.substr(start, message.find(',', start) - start));
        }
        return names;
    }

    template <typename Msg, typename... Args>
    static void deliver(Args&&... arguments)
    {
        std::unique_ptr<Msg> message(VxMessageHandler::createMessage<Msg>(std::forward<Args>(arguments)...));
        VxMessageHandler::postMessageSync(*message);
    }

    LevelFeedingAudioController m_audio;
    ScopedInterface<VxIAudioController> m_audio_registration{m_audio};
    ListenerKeepingStateMachine m_state_machine;
    ScopedInterface<VX::StateMachine::VxIStateMachine> m_state_machine_registration{m_state_machine};
    VX::Lifecycle::VxComponent_MessageHandler m_messages;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
};
} // namespace Quorvin::Test

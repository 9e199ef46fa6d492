#pragma once

#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// A JUCE message loop on the test thread and the message handler switched on.
class MessageHandlerFixture : public testing::Test
{
protected:
    void SetUp() override { m_component.create(); }

    void TearDown() override
    {
        if (m_handler_on)
            m_component.destroy();
    }

    void switchHandlerOff()
    {
        m_component.destroy();
        m_handler_on = false;
    }

    // Runs the message loop in short slices until the condition holds or the time-out has passed.
    static bool pumpUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return Quorvin::Test::pumpMessagesUntil(condition, timeout);
    }

    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_MessageHandler m_component;
    bool m_handler_on = true;
};

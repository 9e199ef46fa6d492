/*
 * Runs each test between the creation and destruction of the message handler and the error
 * handler, and records what the error handler announces. The translation is in place before either
 * handler is created and is removed after both are gone. A mutex guards the record, since errors
 * can be announced from other threads.
 */
#pragma once

#include "FakeTranslation.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// The message handler and the error handler switched on, with a fake translation and a record of every announcement.
class ErrorHandlerFixture : public testing::Test
{
protected:
    using ErrorDataPtr = VX::ErrorHandling::VxErrorHandler::ErrorDataPtr;

    struct Announcement
    {
        VX::ErrorHandling::VxErrorHandler::NotificationType type;
        ErrorDataPtr errorData;
    };

    void SetUp() override
    {
        InterfaceManager::setInterface<VX::Resources::VxITextTranslationHandler>(&m_translation);
        m_message_handler.create();
        m_component.create();
        VX::ErrorHandling::VxErrorHandler::setAnnouncer([this](auto type, ErrorDataPtr errorData) {
            {
                // Released before m_on_announce runs, so that callback may call announcements(),
                // which takes the same non-recursive mutex.
                std::lock_guard lock(m_mutex);
                m_announcements.push_back({type, std::move(errorData)});
            }
            if (m_on_announce)
                m_on_announce(type);
        });
    }

    void TearDown() override
    {
        // The announcer holds a pointer to this fixture, so it goes before the members it writes
        // to.
        VX::ErrorHandling::VxErrorHandler::setAnnouncer({});
        m_component.destroy();
        m_message_handler.destroy();
        InterfaceManager::removeInterface<VX::Resources::VxITextTranslationHandler>();
    }

    // Returns a copy made under the lock, so a test can walk it while further announcements
    // arrive.
    std::vector<Announcement> announcements()
    {
        std::lock_guard lock(m_mutex);
        return m_announcements;
    }

    Quorvin::Test::LogCapture m_log;
    FakeTranslation m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_component;
    // Optional; runs on the announcing thread after the entry is stored.
    std::function<void(VX::ErrorHandling::VxErrorHandler::NotificationType)> m_on_announce;

private:
    std::mutex m_mutex;
    std::vector<Announcement> m_announcements;
};

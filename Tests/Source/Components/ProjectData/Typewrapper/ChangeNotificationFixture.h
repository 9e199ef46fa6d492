/*
 * Gives tests a dispatcher of their own and clients that record what it sends. The fixture creates
 * the dispatcher component before a test and destroys it afterwards, while its item group handler
 * stands in for the process-wide one. A RecordingClient joins the dispatcher when built, so the
 * component must exist by then; setNotified changes an item, and the dispatcher passes the record
 * to projectDataItemChanged.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationTypes.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "ScopedItemGroupHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Quorvin::Test
{
// A client that keeps every record it hears of and may react to it.
class RecordingClient : public VX::Data::VxProjectDataChangeNotificationClient<RecordingClient>
{
public:
    using Reaction = std::function<void(const std::shared_ptr<VX::Data::VxNotificationData>&)>;

    explicit RecordingClient(Reaction reaction = {})
        : m_reaction(std::move(reaction))
    {
        // Done in the body, after the members are initialised, because a change on another thread
        // may call the client at once.
        registerWithDispatcher();
    }
    // Leaves before the members are destroyed, so no dispatch finds a half-destroyed client.
    ~RecordingClient() override { unregisterFromDispatcher(); }

    void projectDataItemChanged(std::shared_ptr<VX::Data::VxNotificationData> data) override
    {
        {
            // The lock ends before the reaction runs, as the mutex is not recursive and a reaction
            // may call records().
            std::lock_guard<std::mutex> lock(m_mutex);
            m_records.push_back(data);
        }
        if (m_reaction)
            m_reaction(data);
    }

    VX::Data::VxNotificationProfile getNotificationProfile() override { return {}; }

    std::vector<std::shared_ptr<VX::Data::VxNotificationData>> records() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy, so the caller can walk it while further records arrive.
        return m_records;
    }

    void setReaction(Reaction reaction) { m_reaction = std::move(reaction); }

private:
    Reaction m_reaction;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<VX::Data::VxNotificationData>> m_records;
};

// Sets the item with notification, as code changing project data does.
inline void setNotified(VX::Data::VxProjectDataInt& item, int value)
{
    ASSERT_TRUE(item.set(value, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                         Ostrel::Typewrapper::ChangeOrigin::Setter));
}

// The dispatcher component created for each test and destroyed after it, with a hierarchy of the test's own.
class ChangeNotificationFixture : public testing::Test
{
protected:
    void SetUp() override { m_component.create(); }
    void TearDown() override { m_component.destroy(); }

    static VX::Data::VxProjectDataChangeNotificationDispatcher& dispatcher()
    {
        // The cast to a reference throws std::bad_cast if another implementation is registered.
        return dynamic_cast<VX::Data::VxProjectDataChangeNotificationDispatcher&>(
            *InterfaceManager::getTypedInterface<VX::Data::VxIProjectDataChangeNotificationDispatcher>());
    }

    ScopedItemGroupHandler m_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_component;
};
} // namespace Quorvin::Test

// The remembered folders: a choice that found the project data busy is stored once they are free, and of several
// choices the latest wins, whichever order their stores and retries take.

#include "UserInterface/Common/VxRememberedFolderStore.h"

#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Support/PumpMessages.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
// Stands for the project data: busy or free, and what was stored in it, in order.
struct FolderItem
{
    bool busy = false;
    std::vector<std::string> stored;

    bool tryStore(const juce::File& folder)
    {
        if (busy)
            return false;
        stored.push_back(folder.getFileName().toStdString());
        return true;
    }
};

class RememberedFolderStoreTest : public testing::Test
{
protected:
    // Long enough for every retry that is due to have run.
    static void letRetriesRun()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(
            8 * VX::ProjectHandling::VxProjectDataRetry::retryIntervalMilliseconds);
    }

    juce::ScopedJuceInitialiser_GUI m_juce;
    FolderItem m_item;
    VX::UI::VxRememberedFolderStore m_store{[this](const juce::File& folder) { return m_item.tryStore(folder); }};
    const juce::File m_base = juce::File::getSpecialLocation(juce::File::tempDirectory);
};

TEST_F(RememberedFolderStoreTest, AChoiceThatFoundTheDataBusyIsStoredOnceTheyAreFree)
{
    m_item.busy = true;
    m_store.store(m_base.getChildFile("first"));
    letRetriesRun();
    EXPECT_TRUE(m_item.stored.empty());
    m_item.busy = false;
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return !m_item.stored.empty(); }));
    letRetriesRun();
    EXPECT_EQ(m_item.stored, std::vector<std::string>{"first"});
}

TEST_F(RememberedFolderStoreTest, TheLatestChoiceWinsOverAnEarlierOnesRetry)
{
    struct OrderCase
    {
        const char* name;
        bool secondFindsThemBusy;
    };
    for (const auto& order : {OrderCase{"second stored at once", false}, OrderCase{"both waiting", true}})
    {
        SCOPED_TRACE(order.name);
        m_item = FolderItem{};
        m_item.busy = true;
        m_store.store(m_base.getChildFile("first"));
        m_item.busy = order.secondFindsThemBusy;
        m_store.store(m_base.getChildFile("second"));
        m_item.busy = false;
        letRetriesRun();
        ASSERT_FALSE(m_item.stored.empty());
        EXPECT_EQ(m_item.stored.back(), "second");
        EXPECT_EQ(m_item.stored, std::vector<std::string>{"second"});
    }
}
} // namespace

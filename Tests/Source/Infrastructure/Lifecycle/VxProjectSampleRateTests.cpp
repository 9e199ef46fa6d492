/*
 * Checks that the project sample rate reads -1.0 until a supported rate is set, that no rate is
 * supported before the configuration manager is created, and that every accepted rate is announced
 * by a message while refused ones are not. The fixture clears the shared rate before and after the
 * test and counts the announcements through a listener.
 */
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Source/Infrastructure/Messaging/MessageHandlerFixture.h"

#include <optional>

using namespace VX::Lifecycle;

namespace
{
class SampleRateListener : public VxMessageListener<SampleRateListener>
{
public:
    SampleRateListener() { VxMessageHandler::registerMessageCallback(this, &SampleRateListener::onChanged); }
    void onChanged(const VxMessageProjectSampleRateChanged&) { ++m_received; }

    int m_received = 0;
};

class VxProjectSampleRateTest : public MessageHandlerFixture
{
protected:
    void SetUp() override
    {
        MessageHandlerFixture::SetUp();
        clearProjectSampleRate();
        m_listener.emplace();
    }

    void TearDown() override
    {
        clearProjectSampleRate();
        m_listener.reset();
        MessageHandlerFixture::TearDown();
    }

    // Delivers what was posted and answers how many changes arrived.
    int deliveredChanges()
    {
        // Runs the message loop for 20 ms, so that an announcement posted by mistake has the
        // chance to arrive and raise the count.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return m_listener->m_received;
    }

    // Registers once the message handler runs.
    std::optional<SampleRateListener> m_listener;
};
} // namespace

TEST_F(VxProjectSampleRateTest, NoRateUntilASupportedOneIsSet)
{
    EXPECT_EQ(getProjectSampleRate(), -1.0);
    EXPECT_FALSE(setProjectSampleRate(44100.0)) << "without the configuration no rate is supported";
    EXPECT_EQ(getProjectSampleRate(), -1.0);

    VxComponent_ConfigManager config;
    config.create();
    for (const double rate : {44100.0, 48000.0, 96000.0, 88200.0, 192000.0})
    {
        EXPECT_TRUE(setProjectSampleRate(rate)) << rate;
        EXPECT_EQ(getProjectSampleRate(), rate);
    }
    // Five accepted rates mean five messages, which arrive only while the loop is pumped.
    EXPECT_TRUE(pumpUntil([this] { return m_listener->m_received == 5; }));

    EXPECT_TRUE(setProjectSampleRate(192000.0));
    EXPECT_TRUE(pumpUntil([this] { return m_listener->m_received == 6; })) << "an unchanged rate is announced again";

    // The near misses 44000.0 and 44100.5 are refused rather than rounded to 44100.0, and the last
    // accepted rate stays.
    for (const double rate : {0.0, -1.0, 44000.0, 44100.5})
        EXPECT_FALSE(setProjectSampleRate(rate)) << rate;
    EXPECT_EQ(getProjectSampleRate(), 192000.0);
    EXPECT_EQ(deliveredChanges(), 6);

    clearProjectSampleRate();
    EXPECT_EQ(getProjectSampleRate(), -1.0);
    config.destroy();
}

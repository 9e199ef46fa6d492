#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"

#include <gtest/gtest.h>

using namespace VX::Lifecycle;

namespace
{
class VxProjectSampleRateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        clearProjectSampleRate();
        setProjectSampleRateAnnouncer([this] { ++m_announcements; });
    }

    void TearDown() override
    {
        setProjectSampleRateAnnouncer({});
        clearProjectSampleRate();
    }

    int m_announcements = 0;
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
    EXPECT_EQ(m_announcements, 5);

    EXPECT_TRUE(setProjectSampleRate(192000.0));
    EXPECT_EQ(m_announcements, 6) << "an unchanged rate is announced again";

    for (const double rate : {0.0, -1.0, 44000.0, 44100.5})
        EXPECT_FALSE(setProjectSampleRate(rate)) << rate;
    EXPECT_EQ(getProjectSampleRate(), 192000.0);
    EXPECT_EQ(m_announcements, 6);

    clearProjectSampleRate();
    EXPECT_EQ(getProjectSampleRate(), -1.0);
    config.destroy();
}

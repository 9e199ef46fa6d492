#pragma once

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "SignalProcessing/Common/VxIGrooveProcessingProject.h"
#include "Source/Components/ProjectData/ProjectDataFixture.h"
#include "Support/PumpMessages.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

namespace Quorvin::Test
{
// Project handling as groove processing sees it: one project's data and settings and its state flags.
class FakeGrooveProject : public VX::SignalProcessing::VxIGrooveProcessingProject
{
public:
    using Flag = VX::SignalProcessing::VxGrooveProjectStateFlag;

    VX::Data::VxProjectData& getProjectData(const VX::ProjectHandling::VxProjectDataAccess& access) override
    {
        access.doTypeCheck();
        if (onDataAccess)
            onDataAccess();
        return *data;
    }

    VX::Data::VxProjectSettings& getProjectSettings(const VX::ProjectHandling::VxProjectDataAccess& access) override
    {
        access.doTypeCheck();
        return *settings;
    }

    bool isProjectStateSet(Flag flag) const override
    {
        return (flags.load() & static_cast<std::uint32_t>(flag)) != 0;
    }

    void setFlags(std::initializer_list<Flag> set)
    {
        std::uint32_t value = 0;
        for (const auto flag : set)
            value |= static_cast<std::uint32_t>(flag);
        flags = value;
    }

    std::optional<VX::Data::VxProjectData> data;
    std::optional<VX::Data::VxProjectSettings> settings;
    std::atomic<std::uint32_t> flags{0};
    // Called on every data access, on the thread that asks.
    std::function<void()> onDataAccess;
};

// The project model at 48 kHz with messaging, errors, configuration and translation around it.
class GrooveProcessingFixture : public ProjectDataFixture
{
protected:
    void SetUp() override
    {
        ProjectDataFixture::SetUp();
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
        m_project.data.emplace();
        m_project.settings.emplace();
        // The rate's change announcement has no receiver here; deliver it now so it stays out of the tests.
        bool delivered = false;
        juce::MessageManager::callAsync([&delivered] { delivered = true; });
        ASSERT_TRUE(pumpMessagesUntil([&delivered] { return delivered; }));
        m_log.clear();
    }

    void TearDown() override
    {
        m_project.onDataAccess = nullptr;
        m_project.data.reset();
        m_project.settings.reset();
        VX::Lifecycle::clearProjectSampleRate();
        ProjectDataFixture::TearDown();
    }

    static VX::ThreadPool::VxJobControlObject jobControl()
    {
        return VX::ThreadPool::VxJobControlObject(nullptr, VX::Util::VxUuid::createRandom(),
                                                  VX::ThreadPool::GrooveProcessing);
    }

    VX::Data::VxProjectSettings& settings() { return *m_project.settings; }

    juce::ScopedJuceInitialiser_GUI m_juce;
    FakeGrooveProject m_project;
};
} // namespace Quorvin::Test

/*
 * Gives issue list tests a project, its settings and a way to fill its issue map directly. SetUp()
 * fixes the sample rate before it builds the data objects, and TearDown() destroys them before
 * clearing the rate. Tests add issues, pass sources() to the code under test and examine the
 * outcome through raisedBy() or a Python script.
 */
#pragma once

#include "AudioTestFiles.h"
#include "Components/FileHandlers/VxReportSources.h"
#include "Components/ProjectData/ApplicationSettings/VxExportIssueSettings.h"
#include "Components/ProjectData/ApplicationSettings/VxGeneralSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Source/Components/ProjectData/ProjectDataFixture.h"
#include "Support/ProjectLockHolder.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quorvin::Test
{
// A project at 44.1 kHz with its settings, the general settings and the issue export settings, for the
// issue lists. Issues are added the way the groove analysis adds them: silently, through the map.
class IssueListFixture : public ProjectDataFixture
{
protected:
    using Parameter = VX::Data::VxAnalysisParameter;
    using Level = VX::Data::VxIssueLevel;

    // The data objects are optionals so that they are built here, after the base fixture and the
    // sample rate are ready, and not with the fixture itself.
    void SetUp() override
    {
        ProjectDataFixture::SetUp();
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
        m_project.emplace();
        m_settings.emplace();
        m_general.emplace();
        m_export.emplace();
        set(m_project->getMetadata().m_project_title, std::string());
    }

    void TearDown() override
    {
        m_export.reset();
        m_general.reset();
        m_settings.reset();
        m_project.reset();
        VX::Lifecycle::clearProjectSampleRate();
        ProjectDataFixture::TearDown();
    }

    // Changes an item without notifying anyone and fails the test when the item refuses the value.
    template <typename Item, typename Value>
    static void set(Item& item, Value value)
    {
        ASSERT_TRUE(item.set(value, Ostrel::Typewrapper::NotificationOptions::None,
                             Ostrel::Typewrapper::ChangeOrigin::Setter));
    }

    // Usable only between SetUp() and TearDown(), as it dereferences the optionals.
    VX::FileHandling::VxReportSources sources() const { return {*m_project, *m_settings, *m_general}; }

    // Start and stop are sample positions, so at this project's rate 44100 is one second in.
    // Issues are appended, so those of one side and parameter keep the order of the calls.
    void addIssue(int side, Parameter parameter, Level level, int start, int stop, double value = 0.0,
                  double weight = 0.0)
    {
        VX::Data::VxIssue issue;
        issue.m_analysis_parameter.set(parameter, 0, 0);
        issue.m_issue_level.set(level, 0, 0);
        issue.m_start_sample.set(start, 0, 0);
        issue.m_stop_sample.set(stop, 0, 0);
        issue.m_issue_peak_value.set(value, 0, 0);
        issue.m_issue_weight.set(weight, 0, 0);
        m_project->getSideRef(side).getIssueContainer().getIssueMap().at(parameter).push_back(issue);
    }

    // The record of the VxError the action raised; none when it raised nothing.
    static std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> raisedBy(const std::function<void()>& action)
    {
        // Only VxError is turned into a record; another exception goes on to the test framework.
        try
        {
            action();
        }
        catch (const VX::ErrorHandling::VxError& raised)
        {
            return raised.getErrorData();
        }
        return nullptr;
    }

    // Runs /usr/bin/python3 on the script with the file as its one argument; its standard output.
    static std::string python(const char* script, const juce::File& file)
    {
        // No shell is involved, so quotes and line breaks in the script need no escaping. The
        // script finds the file in sys.argv[1], and error output stays out of the returned text.
        const auto result =
            AudioTestFiles::runTool({"/usr/bin/python3", "-c", script, file.getFullPathName()}, false);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.output;
    }

    std::optional<VX::Data::VxProjectData> m_project;
    std::optional<VX::Data::VxProjectSettings> m_settings;
    std::optional<VX::Data::VxGeneralSettings> m_general;
    std::optional<VX::Data::VxExportIssueSettings> m_export;
};
} // namespace Quorvin::Test

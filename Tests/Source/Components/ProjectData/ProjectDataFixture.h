/*
 * Gives project data tests the application components they need and a temporary folder for their
 * files. SetUp() brings the components up in a fixed order and ends with the project handler, and
 * TearDown() takes them down in reverse before deleting the folder. The helpers build tracks
 * backed by files in that folder and reduce a side to values that are easy to compare.
 */
#pragma once

#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Source/Components/ProjectData/Tracks/TrackTestSupport.h"
#include "Source/Components/ProjectData/Typewrapper/ChangeNotificationFixture.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Quorvin::Test
{
// What the project data needs around it: translation, messaging, error handling, change notification,
// configuration and a project handler over a private working folder.
class ProjectDataFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile() only picks an unused name, so the directory still has to be created.
        m_work = juce::File::createTempFile("project-data");
        ASSERT_TRUE(m_work.createDirectory());
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        m_project_handler.emplace(m_work);
    }

    void TearDown() override
    {
        // The handler works on the folder and goes first; the folder itself is deleted last, when
        // nothing set up here uses it any more.
        m_project_handler.reset();
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        m_work.deleteRecursively();
    }

    // A track titled like its master file, whose file exists in the working folder.
    VX::Data::VxTrack track(const juce::String& name, int sampleCount = 100, const juce::String& masterFile = {})
    {
        // Without a master file the name decides: "A" gives "A.wav".
        const auto file = masterFile.isEmpty() ? name + ".wav" : masterFile;
        // The content is plain text and not audio. The file merely has to exist, and the track's
        // length comes from the sampleCount argument.
        m_work.getChildFile(file).replaceWithText("audio");
        return VX::Data::VxTrack(file, name, 0, sampleCount);
    }

    static std::vector<std::string> titlesOf(const VX::Data::VxSide& side)
    {
        // Keeps the side's track order and repeats duplicate titles.
        std::vector<std::string> titles;
        for (const auto& entry : side.getTracks())
            titles.push_back(entry.getTitle().toStdString());
        return titles;
    }

    static int sampleCountOf(const VX::Data::VxSide& side)
    {
        // Reads the count stored in the side's metadata and does not add up the tracks, so it
        // shows whether the side kept that value current.
        return side.getMetadata().m_audio_sample_count.get();
    }

    LogCapture m_log;
    ScopedItemGroupHandler m_groups;
    juce::File m_work;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    // Optional because it needs the working folder, which is not chosen until SetUp().
    std::optional<WorkingFolderProjectHandler> m_project_handler;
};
} // namespace Quorvin::Test

/*
 * Gives preset tests a private user data folder on disk and a list of the errors announced while
 * they run. SetUp points the environment at a fresh folder before it creates the components, and
 * TearDown takes everything down in reverse order. The static helpers build items, turn them into
 * document text, and write, read or list files. A typical test passes an item from userItem
 * through documentOf to writeText and then lets the code under test load the file.
 */
#pragma once

#include "PresetTestSupport.h"

#include "Components/Presets/detail/VxPresetDocument.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Support/ScopedEnvironmentValue.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Quorvin::Test
{
// Presets on real files: a fresh user data folder per test (XDG_CONFIG_HOME), the configuration, and the
// error handler with every announced record kept, so that a test sees whether a failure left an error.
class PresetFileFixture : public PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        // createTempFile only picks an unused name in the temp directory, so the folder itself has
        // to be made in the next step.
        m_config_home = juce::File::createTempFile("preset-config-home");
        ASSERT_TRUE(m_config_home.createDirectory());
        // Set before the components are created, so that whatever they look up while starting
        // already lies in the test's folder.
        m_config_home_value.emplace("XDG_CONFIG_HOME", m_config_home.getFullPathName().toRawUTF8());
        m_config.create();
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        VX::ErrorHandling::VxErrorHandler::setAnnouncer(
            [this](VX::ErrorHandling::VxErrorHandler::NotificationType type,
                   VX::ErrorHandling::VxErrorHandler::ErrorDataPtr record) {
                // Other notification types are dropped, so the list holds one entry per error that
                // occurred.
                if (type == VX::ErrorHandling::VxErrorHandler::ErrorOccurred)
                    m_announced.push_back(std::move(record));
            });
    }

    void TearDown() override
    {
        // The announcer captured this fixture, so it is taken out before the members it writes to
        // go away.
        VX::ErrorHandling::VxErrorHandler::setAnnouncer({});
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        m_config.destroy();
        m_config_home_value.reset();
        // Lifts write protection from the whole tree first, because a read-only entry can make the
        // recursive delete fail and leave the folder behind.
        m_config_home.setReadOnly(false, true);
        m_config_home.deleteRecursively();
        PresetFixture::TearDown();
    }

    juce::File userPresetFolder() const { return m_config_home.getChildFile("Quorvin").getChildFile("UserPresets"); }

    // A placed user item with a description and settings that differ from the defaults.
    static std::shared_ptr<VX::Preset::VxPresetItem> userItem(const std::string& name, std::int32_t position)
    {
        auto item = placedItem(name, position, VX::Preset::PresetType::User);
        item->getPresetPtr()->setDescription("For " + name);
        // The width follows from the position, so items at different places differ in their
        // settings: position 1000 gives 0.04 + 0.01 = 0.05 mm, position 1010 gives 0.0501 mm.
        item->getSettings().m_layout.m_groove.m_basic_width.set(VX::Util::Units::millimeter_t(0.04 + position / 1e5),
                                                               Ostrel::Typewrapper::NotificationOptions::None,
                                                               Ostrel::Typewrapper::ChangeOrigin::Setter);
        return item;
    }

    static std::string documentOf(const VX::Preset::VxPresetItem& item)
    {
        std::ostringstream stream;
        VX::Preset::VxPresetDocument::write(stream, item);
        return stream.str();
    }

    static void writeText(const juce::File& file, const std::string& text)
    {
        file.getParentDirectory().createDirectory();
        // ASSERT_TRUE leaves just this helper; the failure is recorded, but the calling test goes
        // on.
        ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
    }

    static std::string readText(const juce::File& file)
    {
        juce::MemoryBlock block;
        // The result of the load is not looked at, so a file that cannot be read gives an empty
        // text.
        file.loadFileAsData(block);
        return block.toString().toStdString();
    }

    // The names of the files and folders in the folder, sorted; with recursive, relative paths of all below.
    static std::vector<std::string> entriesOf(const juce::File& folder, bool recursive = false)
    {
        std::vector<std::string> names;
        for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, recursive))
            names.push_back(entry.getRelativePathFrom(folder).toStdString());
        // The order of a directory search is not fixed, so the names are sorted to let tests
        // compare the whole list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The texts of the log lines of the category Preset.
    std::vector<std::string> presetLines() const
    {
        std::vector<std::string> lines;
        // The two lists are read in step: the category is looked for in messages[index] and the
        // text is taken from texts[index], so both need one entry per log line in the same order.
        const auto messages = m_log.messages();
        const auto texts = m_log.texts();
        for (std::size_t index = 0; index < messages.size(); ++index)
            if (messages[index].find("[    Preset] ") != std::string::npos)
                lines.push_back(texts[index]);
        return lines;
    }

    juce::File m_config_home;
    std::optional<ScopedEnvironmentValue> m_config_home_value;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    std::vector<VX::ErrorHandling::VxErrorHandler::ErrorDataPtr> m_announced;
};
} // namespace Quorvin::Test

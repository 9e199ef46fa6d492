#include "UserInterface/Sections/WiredSectionFixture.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "UserInterface/Sections/Status/VxStatusSection.h"

#include <memory>

namespace
{
using VX::UI::VxStatusSection;

class StatusSectionTest : public Quorvin::Test::WiredSectionFixture
{
};

TEST_F(StatusSectionTest, RegistersSampleRateThenQuietStatusUpdates)
{
    auto section = std::make_unique<VxStatusSection>();
    EXPECT_EQ(registrationsOf("VxStatusSection"),
              (std::vector<std::string>{"<ProjectSampleRateChanged>", "<UpdateStatusInfo>"}));
    EXPECT_EQ(m_state_machine.listeners.size(), 1u);

    struct Case
    {
        std::string text;
        double value;
        std::optional<double> progress;
    };
    const Case cases[] = {{"Loading", 0.25, 0.25}, {"", 0.0, 0.0}, {"", 1.0, 1.0}, {" ", 200.0, std::nullopt},
                          {"Saving", -0.5, std::nullopt}};
    m_log.clear();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        deliver<VxMessageUpdateStatusInfo>(c.text, c.value);
        EXPECT_EQ(section->getStatusText(), juce::String(c.text));
        EXPECT_EQ(section->getProgress(), c.progress);
    }
    for (const auto& message : m_log.messages())
        EXPECT_EQ(message.find("UpdateStatusInfo"), std::string::npos) << message;

    deliver<VxMessageProjectSampleRateChanged>();
    section.reset();
    EXPECT_TRUE(m_state_machine.listeners.empty());
}

TEST_F(StatusSectionTest, TextIdsHaveTheirEnglishTexts)
{
    const std::vector<std::pair<const char*, const char*>> expected{
        {"TextIdMainStatusIdle", "Idle"},
        {"TextIdMainStatusReady", "Ready"},
        {"TextIdMainStatusCreateNewProject", "Creating New Project\u2026"},
        {"TextIdMainStatusLoadingProject", "Loading Project\u2026"},
        {"TextIdMainStatusSavingProject", "Saving Project\u2026"},
        {"TextIdMainStatusExportProject", "Exporting Project\u2026"},
        {"TextIdMainStatusAddTracks", "Adding Tracks\u2026"},
        {"TextIdMainStatusAddSide", "Adding Side\u2026"},
        {"TextIdMainStatusRemoveSides", "Removing Side\u2026"},
        {"TextIdMainStatusRemoveTracks", "Removing Tracks\u2026"},
        {"TextIdMainStatusMoveTracks", "Moving Tracks\u2026"},
        {"TextIdMainStatusGenerateGroove", "Generating Groove\u2026"},
        {"TextIdMainStatusClearGroove", "Clearing Groove\u2026"},
        {"TextIdMainStatusCancelGrooveProcessing", "Cancelling Groove Processing\u2026"},
        {"TextIdMainStatusDone", "done"},
        {"TextIdMainStatusCancelled", "cancelled. "},
        {"TextIdMainStatusSectionFree", "${Size} free"},
        {"TextIdMainStatusSectionUsed", "${Size} used"},
        {"TextIdMainStatusSectionTooltipDiskSpace", "Available Disk Space"},
        {"TextIdMainStatusSectionTooltipProjectSize", "Project Size on Disk"},
        {"TextIdMainStatusSectionTooltipAudioFormat", "Audio Format and Sample Rate"}};
    const auto& ids = VxStatusSection::getStatusTextIds();
    ASSERT_EQ(ids.size(), expected.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ(ids[i].toString(), expected[i].first);
        EXPECT_EQ(VX::Resources::translateText(ids[i]), juce::String::fromUTF8(expected[i].second)) << expected[i].first;
    }
    // The groove warning's text breaks its line.
    EXPECT_EQ(VX::Resources::translateText("TextIdDialogAlertGrooveNeedsProcessing"), "Groove needs \nProcessing");
}
} // namespace

#include "UserInterface/Sections/WiredSectionFixture.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Source/Components/ProjectHandling/ProjectHandlerStandIn.h"
#include "UserInterface/Sections/Status/VxGrooveWarning.h"
#include "UserInterface/Sections/Status/VxStatusSection.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxStringConverter.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Support/PumpMessages.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <future>
#include <thread>
#include <memory>
#include <optional>

namespace
{
using VX::UI::VxStatusSection;

using StatusEventId = StateMachineClient::EventId;

// Carries nothing but an id, which is enough for the section to tell one operation or outcome from
// another.
class StatusEventStandIn : public Ostrel::Lib::StateMachine::StateEvent
{
public:
    explicit StatusEventStandIn(StatusEventId id) : m_id(static_cast<std::int32_t>(id)) {}
    std::int32_t getId() const override { return m_id; }

private:
    std::int32_t m_id;
};

std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> statusEvent(StatusEventId id)
{
    return std::make_shared<StatusEventStandIn>(id);
}

// The sizes the information labels ask the project for.
class StatusProjectHandler : public Quorvin::Test::ProjectHandlerStandIn
{
public:
    // The overrides that no status label needs go through unexpected() under their own name; only
    // the two size queries below give real answers.
    juce::File getFile(const juce::String&) override { return unexpected<juce::File>("getFile"); }
    void deleteFile(const juce::String&) override { unexpected<void>("deleteFile"); }
    VX::Data::VxProjectData& getProjectData() override { return unexpected<VX::Data::VxProjectData&>("getProjectData"); }
    VX::Data::VxProjectSettings& getProjectSettings() override
    {
        return unexpected<VX::Data::VxProjectSettings&>("getProjectSettings");
    }
    VX::Data::VxApplicationSettings& getApplicationSettings() override
    {
        return unexpected<VX::Data::VxApplicationSettings&>("getApplicationSettings");
    }
    std::int64_t getWorkingDirectorySize() const override { return m_working_size; }
    std::int64_t getProjectMemorySize() const override
    {
        // Counted so that a test can prove the section did not ask at all, which the label alone
        // could not show.
        ++m_memory_queries;
        return m_memory_size;
    }

    std::int64_t m_working_size = 0;
    std::int64_t m_memory_size = 0;
    // Mutable because the counting getter is const, and atomic so that a query from another thread
    // would be counted correctly as well.
    mutable std::atomic<int> m_memory_queries{0};
};

class StatusSectionTest : public Quorvin::Test::WiredSectionFixture
{
protected:
    void SetUp() override
    {
        WiredSectionFixture::SetUp();
        m_config.create();
    }
    void TearDown() override
    {
        // The rate is set through free functions and not held by the fixture, so without this it
        // would carry over into the next test. The rest is undone in the reverse order of SetUp().
        VX::Lifecycle::clearProjectSampleRate();
        m_config.destroy();
        WiredSectionFixture::TearDown();
    }

    // Pumps the message loop until the condition holds, at most ten seconds.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(10));
    }

    VX::Lifecycle::VxComponent_ConfigManager m_config;
    StatusProjectHandler m_project;
    // Follows m_project because members are destroyed in reverse order: the registration ends
    // while the handler it points to still exists.
    Quorvin::Test::ScopedInterface<VX::ProjectHandling::VxIProjectHandler> m_project_registration{m_project};
};

TEST_F(StatusSectionTest, RegistersSampleRateThenQuietStatusUpdates)
{
    auto section = std::make_unique<VxStatusSection>();
    EXPECT_EQ(registrationsOf("VxStatusSection"),
              (std::vector<std::string>{"<ProjectSampleRateChanged>", "<UpdateStatusInfo>"}));
    EXPECT_EQ(m_state_machine.listeners.size(), 1u);

    // The value is a percentage; an empty text keeps the text shown.
    struct Case
    {
        std::string text;
        double value;
        std::string shown;
        std::optional<double> progress;
    };
    // The cases build on each other, since an empty text must show the text of an earlier case.
    // From 0 to 100, both included, the value becomes a fraction, as 25 gives 0.25; 200 and -0.5
    // lie outside and hide and disable the bar.
    const Case cases[] = {{"Loading", 25.0, "Loading", 0.25}, {"", 50.0, "Loading", 0.5},
                          {"", 0.0, "Loading", 0.0},          {"", 100.0, "Loading", 1.0},
                          {"Saving", 200.0, "Saving", std::nullopt}, {"", -0.5, "Saving", std::nullopt}};
    // Drops what was logged while the section was set up, so that the check after the loop sees
    // only what the deliveries wrote.
    m_log.clear();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        deliver<VxMessageUpdateStatusInfo>(c.text, c.value);
        EXPECT_EQ(section->getStatusText(), juce::String(c.shown));
        EXPECT_EQ(section->getProgress(), c.progress);
        EXPECT_EQ(section->getProgressBar().isVisible(), c.progress.has_value());
        EXPECT_EQ(section->getProgressBar().isEnabled(), c.progress.has_value());
    }
    // Status updates must not show up in the log by name.
    for (const auto& message : m_log.messages())
        EXPECT_EQ(message.find("UpdateStatusInfo"), std::string::npos) << message;

    // There is no rate and no audio here; the message only has to be handled without trouble.
    // After that the destructor must take the section off the state machine's listeners.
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
    // Ids and texts are compared by position, so a new id has to be added here at the same place.
    // The assertion stops a length mismatch from indexing past the end of the expected list.
    ASSERT_EQ(ids.size(), expected.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ(ids[i].toString(), expected[i].first);
        // The expected texts contain the ellipsis character, which a juce::String built straight
        // from a char pointer does not decode; hence fromUTF8.
        EXPECT_EQ(VX::Resources::translateText(ids[i]), juce::String::fromUTF8(expected[i].second)) << expected[i].first;
    }
    // The groove warning's text breaks its line.
    EXPECT_EQ(VX::Resources::translateText("TextIdDialogAlertGrooveNeedsProcessing"), "Groove needs \nProcessing");
}

TEST_F(StatusSectionTest, EventsNameTheOperationAndItsEnd)
{
    VxStatusSection section;
    section.setSize(600, 24);
    struct Case
    {
        StatusEventId exit;
        StatusEventId entry;
        const char* shown;
    };
    // One section runs through all rows. Each operation replaces the text on exit, and an end
    // event appends "done" or "cancelled. " on entry. SwitchCurrentSide is no end event, so
    // "Removing Side" stays bare. The initial state gives "Idle" on exit and "Ready" on entry,
    // which join to "IdleReady". The last two rows show that an operation event counts only on
    // exit and an end event only on entry.
    const Case cases[] = {
        {StatusEventId::AddTracks, StatusEventId::TracksProcessingDidFinish, "Adding Tracks\u2026done"},
        {StatusEventId::AddSide, StatusEventId::TracksProcessingDidCancel, "Adding Side\u2026cancelled. "},
        {StatusEventId::RemoveSides, StatusEventId::SwitchCurrentSide, "Removing Side\u2026"},
        {StatusEventId::RemoveTracks, StatusEventId::TracksProcessingDidFinish, "Removing Tracks\u2026done"},
        {StatusEventId::MoveTracks, StatusEventId::TracksProcessingDidFinish, "Moving Tracks\u2026done"},
        {StatusEventId::NewProject, StatusEventId::ProjectProcessingDidFinish, "Creating New Project\u2026done"},
        {StatusEventId::LoadProject, StatusEventId::ProjectProcessingDidCancel, "Loading Project\u2026cancelled. "},
        {StatusEventId::SaveProject, StatusEventId::ProjectProcessingDidFinish, "Saving Project\u2026done"},
        {StatusEventId::ExportProject, StatusEventId::ProjectProcessingDidFinish, "Exporting Project\u2026done"},
        {StatusEventId::GenerateGroove, StatusEventId::GrooveProcessingDidCancel, "Generating Groove\u2026cancelled. "},
        {StatusEventId::ClearGroove, StatusEventId::GrooveProcessingDidFinish, "Clearing Groove\u2026done"},
        {StatusEventId::CancelGrooveProcessing, StatusEventId::GrooveProcessingDidCancel,
         "Cancelling Groove Processing\u2026cancelled. "},
        {StatusEventId::SetInitalState, StatusEventId::SetInitalState, "IdleReady"},
        // Events that start nothing leave the text as it was.
        {StatusEventId::SwitchCurrentSide, StatusEventId::AddTracks, "IdleReady"},
        {StatusEventId::GrooveProcessingDidFinish, StatusEventId::SwitchCurrentTrackListSelection, "IdleReady"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.exit));
        // No messages are pumped inside the loop, so a delayed "Ready" cannot overwrite a text
        // before it is compared.
        section.StateExit(StateMachineClient::StateId::DiscLayout, statusEvent(c.exit));
        section.StateEntry(StateMachineClient::StateId::DiscLayout, statusEvent(c.entry));
        EXPECT_EQ(section.getStatusText(), juce::String::fromUTF8(c.shown));
        EXPECT_FALSE(section.getProgressBar().isVisible());
    }
}

// Runs one section through three endings: one left alone, one overtaken by a new operation before
// its reset is due, and the end of that new operation, which must lead to "Ready" again.
TEST_F(StatusSectionTest, ReadyFollowsTwoSecondsLaterUnlessANewOperationStarted)
{
    VxStatusSection section;
    section.setSize(600, 24);
    section.StateExit(StateMachineClient::StateId::DiscLayout, statusEvent(StatusEventId::AddTracks));
    section.StateEntry(StateMachineClient::StateId::TracksProcessing,
                       statusEvent(StatusEventId::TracksProcessingDidFinish));
    // A status text that arrives after the end (a late progress report) gives way to "Ready" all the same.
    deliver<VxMessageUpdateStatusInfo>(std::string("Adding 100 %"), 100.0);
    EXPECT_EQ(section.getStatusText(), "Adding 100 %");
    EXPECT_TRUE(pumpUntil([&section] { return section.getStatusText() == "Ready"; }));

    section.StateExit(StateMachineClient::StateId::DiscLayout, statusEvent(StatusEventId::AddTracks));
    section.StateEntry(StateMachineClient::StateId::TracksProcessing,
                       statusEvent(StatusEventId::TracksProcessingDidFinish));
    // Timers run in the order they fall due: once this one has run, the section's reset has run too.
    bool passed = false;
    // Falls due 100 ms after the reset. Without this marker the test could compare the text too
    // early and pass without the reset ever having had its chance.
    juce::Timer::callAfterDelay(VxStatusSection::readyDelayMs + 100, [&passed] { passed = true; });
    // Starts while the reset of the finished operation is still pending; that reset must not
    // replace the new text.
    section.StateExit(StateMachineClient::StateId::DiscLayout, statusEvent(StatusEventId::GenerateGroove));
    ASSERT_TRUE(pumpUntil([&passed] { return passed; }));
    EXPECT_EQ(section.getStatusText(), juce::String::fromUTF8("Generating Groove\u2026"));

    section.StateEntry(StateMachineClient::StateId::GrooveProcessing,
                       statusEvent(StatusEventId::GrooveProcessingDidCancel));
    EXPECT_EQ(section.getStatusText(), juce::String::fromUTF8("Generating Groove\u2026cancelled. "));
    EXPECT_TRUE(pumpUntil([&section] { return section.getStatusText() == "Ready"; }));

    // A section gone before its reset is left alone.
    {
        VxStatusSection shortLived;
        // Leaves a reset pending when the section is destroyed at the end of this block. Pumping
        // past the due time then shows that the timer no longer touches it.
        shortLived.StateEntry(StateMachineClient::StateId::DiscLayout, statusEvent(StatusEventId::SetInitalState));
    }
    bool later = false;
    juce::Timer::callAfterDelay(VxStatusSection::readyDelayMs + 100, [&later] { later = true; });
    EXPECT_TRUE(pumpUntil([&later] { return later; }));
}

TEST_F(StatusSectionTest, AudioFormatShowsTheRateOnlyWithAudioInMemory)
{
    VxStatusSection section;
    struct Case
    {
        std::optional<double> rate;
        std::int64_t memory;
        const char* shown;
    };
    // A whole number of kilohertz is shown without decimals, 48000 as "48", while 44100 becomes
    // "44.1". The label is empty if either the rate or the audio in memory is missing.
    const Case cases[] = {{44100.0, 1024, "PCM \u00b7 44.1 kHz"},
                          {48000.0, 1024, "PCM \u00b7 48 kHz"},
                          {48000.0, 0, ""},
                          {std::nullopt, 1024, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        if (c.rate)
            ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(*c.rate));
        else
            VX::Lifecycle::clearProjectSampleRate();
        m_project.m_memory_size = c.memory;
        section.updateAudioFormat();
        EXPECT_EQ(section.getAudioFormatLabel().getText(), juce::String::fromUTF8(c.shown));
    }
    // The announcement of a new rate refreshes the label.
    m_project.m_memory_size = 1;
    // The last case left the label empty, and updateAudioFormat() is not called here, so "44.1"
    // can only come from the announcement, which needs the message loop to arrive.
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    EXPECT_TRUE(pumpUntil([&section] { return section.getAudioFormatLabel().getText().contains("44.1"); }));
}

TEST_F(StatusSectionTest, TheAudioFormatIsLeftAsItIsWhileTheProjectDataAreBusy)
{
    VxStatusSection section;
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    m_project.m_memory_size = 1024;
    section.updateAudioFormat();
    ASSERT_EQ(section.getAudioFormatLabel().getText(), juce::String::fromUTF8("PCM \u00b7 48 kHz"));

    // A load replaces the sides under the write lock on another thread.
    std::promise<void> locked;
    std::promise<void> release;
    // Two promises order the threads: "locked" is set only once the lock is held, and "release"
    // keeps the writer inside the lock until the checks are through.
    std::thread writer([&locked, released = release.get_future()] {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        locked.set_value();
        released.wait();
    });
    locked.get_future().wait();
    // With 0 a fresh computation would empty the label, so an unchanged label shows that the
    // section kept the old value and did not recompute it.
    m_project.m_memory_size = 0;
    const int queries = m_project.m_memory_queries;
    // Neither call may wait for the lock. The release comes later on this same thread, so a
    // waiting section would hang the test.
    section.updateAudioFormat();
    deliver<VxMessageUpdateStatusInfo>(std::string("Loading"), 50.0);
    // Only EXPECT is used while the writer runs: a failing ASSERT would return from the test with
    // the thread still joinable, and its destructor would end the whole program.
    EXPECT_EQ(m_project.m_memory_queries, queries) << "the sides are not walked while they are being replaced";
    EXPECT_EQ(section.getAudioFormatLabel().getText(), juce::String::fromUTF8("PCM \u00b7 48 kHz"));
    EXPECT_EQ(section.getStatusText(), "Loading") << "the status text itself still follows";
    release.set_value();
    writer.join();

    // With the lock free again the same call sees the size of 0 and clears the label.
    section.updateAudioFormat();
    EXPECT_EQ(section.getAudioFormatLabel().getText(), "");
}

TEST_F(StatusSectionTest, SizesOfTheProjectAndTheFreeDisk)
{
    m_project.m_working_size = 0;
    VxStatusSection section;
    EXPECT_FALSE(section.getProjectSizeLabel().isVisible()) << "nothing written yet";
    // 3 MB and 512 kB are 3.5 MB with 1024 as the base, which fixes both the base and the single
    // decimal of the label.
    m_project.m_working_size = 3 * 1024 * 1024 + 512 * 1024;
    section.updateInfoLabels();
    EXPECT_TRUE(section.getProjectSizeLabel().isVisible());
    EXPECT_EQ(section.getProjectSizeLabel().getText(), "3.5 MB used");

    // The free space of the temporary folder's volume, as the system reports it.
    const auto folder = VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserTemporaryData);
    juce::ChildProcess df;
    // Option -B1 makes df report bytes, and --output=avail leaves a heading line and the number,
    // hence at least two lines with the value in the last one.
    ASSERT_TRUE(df.start(juce::StringArray{"df", "-B1", "--output=avail", folder.getFullPathName()}));
    const auto lines = juce::StringArray::fromLines(df.readAllProcessOutput().trim());
    ASSERT_GE(lines.size(), 2);
    const double available = lines[lines.size() - 1].trim().getDoubleValue();
    const auto shown = section.getDiskSpaceLabel().getText();
    ASSERT_TRUE(shown.endsWith(" free")) << shown;
    const auto parts = juce::StringArray::fromTokens(shown, " ", "");
    const juce::StringArray units{"kB", "MB", "GB", "TB"};
    const int unit = units.indexOf(parts[1]);
    ASSERT_GE(unit, 0) << shown;
    const double number = parts[0].getDoubleValue();
    // The index into the unit list gives the power of 1024: kB is index 0 and divides by 1024, GB
    // is index 2 and divides by 1024 cubed.
    const double inUnit = available / std::pow(1024.0, unit + 1);
    // One step of the shown precision, and some room for what others wrote meanwhile.
    EXPECT_NEAR(number, inUnit, (number > 10.0 ? 1.0 : 0.1) + inUnit * 0.01) << shown;
}

TEST_F(StatusSectionTest, LayoutAndSeparators)
{
    VxStatusSection section;
    for (const int width : {400, 1000})
    {
        SCOPED_TRACE(width);
        section.setSize(width, 24);
        const auto separators = section.getSeparatorPositions();
        ASSERT_EQ(separators.size(), 2u);
        // The labels are 60 wide and 80 apart, counted from the right edge, and a separator stands
        // in the middle of each 20-pixel gap. At width 400 the disk label starts at 340, the size
        // label ends at 320, and the separator is at 330.
        EXPECT_FLOAT_EQ(separators[0], static_cast<float>(width - 70));
        EXPECT_FLOAT_EQ(separators[1], static_cast<float>(width - 150));
        EXPECT_EQ(section.getDiskSpaceLabel().getBounds(), juce::Rectangle<int>(width - 60, 0, 60, 24));
        EXPECT_EQ(section.getProjectSizeLabel().getBounds(), juce::Rectangle<int>(width - 140, 0, 60, 24));
        EXPECT_EQ(section.getAudioFormatLabel().getBounds(), juce::Rectangle<int>(width - 220, 0, 60, 24));
    }

    // The progress of -1 is outside 0 to 100, so no bar is shown and the text starts at the left
    // edge.
    section.setStatusText("Working", false, -1.0);
    EXPECT_EQ(section.getStatusLabel().getX(), 0);
    EXPECT_EQ(section.getStatusLabel().getHeight(), 24);
    const auto textWidth = section.getStatusLabel().getWidth();
    EXPECT_GT(textWidth, 0);

    // The empty text keeps "Working" and only brings in the bar. The label moves to 60 + 5 = 65
    // and keeps its width because its text is the same; the bar sits at (24 - 6) / 2 + 1 = 10.
    deliver<VxMessageUpdateStatusInfo>(std::string(), 40.0);
    const auto bar = section.getProgressBar().getBounds();
    EXPECT_EQ(bar.getX(), 0);
    EXPECT_EQ(bar.getWidth(), 60);
    EXPECT_EQ(bar.getHeight(), 6);
    EXPECT_EQ(bar.getY(), (24 - 6) / 2 + 1);
    EXPECT_EQ(section.getStatusLabel().getX(), bar.getRight() + 5);
    EXPECT_EQ(section.getStatusLabel().getWidth(), textWidth);
}

TEST_F(StatusSectionTest, GrooveWarningKeepsItsIconAndShrinksItsText)
{
    VX::UI::VxGrooveWarning warning;
    EXPECT_FALSE(warning.isVisible()) << "its owner shows it";
    EXPECT_EQ(warning.getLabel().getText(), "Groove needs \nProcessing");
    EXPECT_EQ(warning.getLabel().findColour(juce::Label::textColourId).getARGB(), 0xFFDBAD03u);
    // The label gets what is left below 45 pixels and never less than nothing: 120 leaves 75, 45
    // leaves 0, and 40 would give -5 but is held at 0. It stays aligned to the bottom, while the
    // icon keeps its place and its 40 by 40 size.
    for (const auto& [height, labelHeight] : {std::pair{40, 0}, std::pair{45, 0}, std::pair{120, 75}})
    {
        SCOPED_TRACE(height);
        warning.setSize(80, height);
        EXPECT_EQ(warning.getIcon().getBounds(), juce::Rectangle<int>(20, 10, 40, 40));
        EXPECT_EQ(warning.getLabel().getBounds(), juce::Rectangle<int>(0, height - labelHeight, 80, labelHeight));
    }
}
} // namespace

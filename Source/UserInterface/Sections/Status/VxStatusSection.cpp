/*
 * Shows the running operation with its progress at the left, and audio format, project size and
 * free disk space at the right. Leaving a state writes the text of the operation that begins, and
 * entering one appends how it ended; after a delay the text returns to ready. Progress messages
 * replace the text in between. A counter of started operations keeps a delayed ready text from
 * overwriting a newer operation. Each status change ends in resized(), since the label's width
 * follows its text.
 */
#include "UserInterface/Sections/Status/VxStatusSection.h"

#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxTryReadProjectData.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxStringConverter.h"

#include <cmath>
#include <optional>

namespace VX::UI
{
namespace
{
// The ids are shared by the event tables, the labels and getStatusTextIds(); a new one has to be
// added to that list as well.
const juce::Identifier statusTextIdIdle("TextIdMainStatusIdle");
const juce::Identifier statusTextIdReady("TextIdMainStatusReady");
const juce::Identifier statusTextIdCreateNewProject("TextIdMainStatusCreateNewProject");
const juce::Identifier statusTextIdLoadingProject("TextIdMainStatusLoadingProject");
const juce::Identifier statusTextIdSavingProject("TextIdMainStatusSavingProject");
const juce::Identifier statusTextIdExportProject("TextIdMainStatusExportProject");
const juce::Identifier statusTextIdAddTracks("TextIdMainStatusAddTracks");
const juce::Identifier statusTextIdAddSide("TextIdMainStatusAddSide");
const juce::Identifier statusTextIdRemoveSides("TextIdMainStatusRemoveSides");
const juce::Identifier statusTextIdRemoveTracks("TextIdMainStatusRemoveTracks");
const juce::Identifier statusTextIdMoveTracks("TextIdMainStatusMoveTracks");
const juce::Identifier statusTextIdGenerateGroove("TextIdMainStatusGenerateGroove");
const juce::Identifier statusTextIdClearGroove("TextIdMainStatusClearGroove");
const juce::Identifier statusTextIdCancelGrooveProcessing("TextIdMainStatusCancelGrooveProcessing");
const juce::Identifier statusTextIdDone("TextIdMainStatusDone");
const juce::Identifier statusTextIdCancelled("TextIdMainStatusCancelled");
const juce::Identifier statusTextIdFree("TextIdMainStatusSectionFree");
const juce::Identifier statusTextIdUsed("TextIdMainStatusSectionUsed");
const juce::Identifier statusTextIdTooltipDiskSpace("TextIdMainStatusSectionTooltipDiskSpace");
const juce::Identifier statusTextIdTooltipProjectSize("TextIdMainStatusSectionTooltipProjectSize");
const juce::Identifier statusTextIdTooltipAudioFormat("TextIdMainStatusSectionTooltipAudioFormat");

using StatusEventId = StateMachineClient::EventId;

// The text naming the operation that an event starts; none for the other events.
std::optional<juce::Identifier> statusTextOfExit(std::int32_t eventId)
{
    switch (static_cast<StatusEventId>(eventId))
    {
        case StatusEventId::AddTracks: return statusTextIdAddTracks;
        case StatusEventId::AddSide: return statusTextIdAddSide;
        case StatusEventId::RemoveSides: return statusTextIdRemoveSides;
        case StatusEventId::RemoveTracks: return statusTextIdRemoveTracks;
        case StatusEventId::MoveTracks: return statusTextIdMoveTracks;
        case StatusEventId::NewProject: return statusTextIdCreateNewProject;
        case StatusEventId::LoadProject: return statusTextIdLoadingProject;
        case StatusEventId::SaveProject: return statusTextIdSavingProject;
        case StatusEventId::ExportProject: return statusTextIdExportProject;
        case StatusEventId::GenerateGroove: return statusTextIdGenerateGroove;
        case StatusEventId::ClearGroove: return statusTextIdClearGroove;
        case StatusEventId::CancelGrooveProcessing: return statusTextIdCancelGrooveProcessing;
        // The initial state event has an entry in both tables: leaving writes the idle text, and
        // entering then appends the ready text.
        case StatusEventId::SetInitalState: return statusTextIdIdle;
        default: return std::nullopt;
    }
}

// The text appended when an event ends an operation; none for the other events.
std::optional<juce::Identifier> statusTextOfEntry(std::int32_t eventId)
{
    switch (static_cast<StatusEventId>(eventId))
    {
        case StatusEventId::TracksProcessingDidFinish:
        case StatusEventId::ProjectProcessingDidFinish:
        case StatusEventId::GrooveProcessingDidFinish: return statusTextIdDone;
        case StatusEventId::TracksProcessingDidCancel:
        case StatusEventId::ProjectProcessingDidCancel:
        case StatusEventId::GrooveProcessingDidCancel: return statusTextIdCancelled;
        case StatusEventId::SetInitalState: return statusTextIdReady;
        // No text means that StateEntry() leaves the status line alone and schedules nothing.
        default: return std::nullopt;
    }
}

juce::String statusSizeText(const juce::Identifier& textId, std::int64_t bytes)
{
    // The translation holds the placeholder, so each language can put the size where it fits. A
    // negative count is raised to 0 first, because the cast to unsigned would turn -1 into an
    // enormous size.
    return Resources::translateText(textId).replace(
        "${Size}", Util::VxStringConverter::bytesToString(static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0))));
}
} // namespace

VxStatusSection::VxStatusSection()
{
    setName("VxStatusSection");
    // The handler is optional: without it the pointer is null, and the methods that use it treat
    // the project as empty.
    if (InterfaceManager::isInterfaceRegistered<ProjectHandling::VxIProjectHandler>())
        m_project_handler = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectHandler>();
    VxMessageHandler::registerMessageCallback(this, &VxStatusSection::handleMessageProjectSampleRateChanged);
    VxMessageHandler::registerMessageCallback(this, &VxStatusSection::handleMessageUpdateStatusInfo);

    addAndMakeVisible(m_progress_bar);
    m_progress_bar.setColour(juce::ProgressBar::foregroundColourId,
                             m_style->getColour(Style::VxColourId::AccentSecondary));
    m_progress_bar.setPercentageDisplay(false);
    m_progress_bar.setEnabled(false);
    // Has to come after addAndMakeVisible(), which shows the bar. Its visibility doubles as the
    // mark that progress is being reported.
    m_progress_bar.setVisible(false);

    addAndMakeVisible(m_status_label);
    m_status_label.setFont(m_style->getFont(Style::VxFontId::Status));
    m_status_label.setBorderSize(juce::BorderSize<int>(0));

    setUpInfoLabel(m_audio_format_label, statusTextIdTooltipAudioFormat);
    setUpInfoLabel(m_project_size_label, statusTextIdTooltipProjectSize);
    setUpInfoLabel(m_disk_space_label, statusTextIdTooltipDiskSpace);
    // Fills the three labels once at the start, without waiting for a first event or message.
    updateInfoLabels();
}

void VxStatusSection::setUpInfoLabel(juce::Label& label, const juce::Identifier& tooltipId)
{
    addAndMakeVisible(label);
    label.setFont(m_style->getFont(Style::VxFontId::Status));
    label.setBorderSize(juce::BorderSize<int>(0));
    // Right-aligned, as the three labels are lined up from the section's right edge.
    label.setJustificationType(juce::Justification::centredRight);
    label.setTooltip(Resources::translateText(tooltipId));
}

// Lists every text id this section translates. The vector is built on the first call and shared
// afterwards, so the returned reference stays valid.
const std::vector<juce::Identifier>& VxStatusSection::getStatusTextIds()
{
    static const std::vector<juce::Identifier> ids{
        statusTextIdIdle,           statusTextIdReady,           statusTextIdCreateNewProject,
        statusTextIdLoadingProject, statusTextIdSavingProject,   statusTextIdExportProject,
        statusTextIdAddTracks,      statusTextIdAddSide,         statusTextIdRemoveSides,
        statusTextIdRemoveTracks,   statusTextIdMoveTracks,      statusTextIdGenerateGroove,
        statusTextIdClearGroove,    statusTextIdCancelGrooveProcessing, statusTextIdDone,
        statusTextIdCancelled,      statusTextIdFree,            statusTextIdUsed,
        statusTextIdTooltipDiskSpace, statusTextIdTooltipProjectSize, statusTextIdTooltipAudioFormat};
    return ids;
}

// An empty text keeps the present one, so a caller can change the progress alone. With append, the
// new text follows the old one without a separator, so any space between them has to come from the
// texts. A progress from 0 to 1 shows the bar, and a value outside, such as the -1.0 used by the
// callers here, hides it.
void VxStatusSection::setStatusText(const juce::String& text, bool append, double progress)
{
    if (text.isNotEmpty())
    {
        m_status_label.setText(append ? m_status_label.getText() + text : text, juce::dontSendNotification);
    }
    if (progress < 0.0 || progress > 1.0)
    {
        m_progress_bar.setEnabled(false);
        m_progress_bar.setVisible(false);
    }
    else
    {
        m_progress_bar.setEnabled(true);
        m_progress_bar.setVisible(true);
        m_progress = progress;
    }
    // The label's width depends on the text, and its left edge on whether the bar is visible; both
    // may just have changed.
    resized();
}

std::optional<double> VxStatusSection::getProgress() const
{
    // m_progress keeps its last value when the bar is hidden, so the visibility decides whether
    // that value still counts.
    if (!m_progress_bar.isVisible())
        return std::nullopt;
    return m_progress;
}

// An operation is announced when the event that starts it makes the state machine leave its state.
// Events outside the table change neither the text nor the counter.
void VxStatusSection::StateExit(StateId /*state*/, EventPtr event)
{
    if (event == nullptr)
        return;
    if (const auto textId = statusTextOfExit(event->getId()))
    {
        // Makes each pending ready timer outdated, so that it cannot replace the text of the
        // operation starting now.
        ++m_operation_generation;
        setStatusText(Resources::translateText(*textId), false, -1.0);
    }
}

void VxStatusSection::StateEntry(StateId /*state*/, EventPtr event)
{
    if (event == nullptr)
        return;
    const auto textId = statusTextOfEntry(event->getId());
    if (!textId)
        return;
    // Appended, so the line names both the operation and its end.
    setStatusText(Resources::translateText(*textId), true, -1.0);
    scheduleReady();
    // The finished operation may have changed the project's audio, its size on disk and the free
    // space.
    updateInfoLabels();
}

void VxStatusSection::scheduleReady()
{
    // Any other text shown meanwhile (a late progress report) gives way, so that no end of an operation stays;
    // an operation started meanwhile keeps its text, to which its own end is appended.
    juce::Component::SafePointer<VxStatusSection> section(this);
    const auto generation = m_operation_generation;
    // The callback can outlive the section; the safe pointer is then null and nothing happens. The
    // generation is compared by value: if it was 4 when the timer was set and an operation has
    // started since, it is 5 and the callback returns.
    juce::Timer::callAfterDelay(readyDelayMs, [section, generation] {
        if (section == nullptr || section->m_operation_generation != generation)
            return;
        section->setStatusText(Resources::translateText(statusTextIdReady), false, -1.0);
    });
}

void VxStatusSection::handleMessageProjectSampleRateChanged(const VxMessageProjectSampleRateChanged& /*message*/)
{
    updateAudioFormat();
}

void VxStatusSection::handleMessageUpdateStatusInfo(const VxMessageUpdateStatusInfo& message)
{
    const auto& payload = message.getPayload();
    // The payload's bytes are read as UTF-8, so that characters beyond ASCII arrive intact.
    const auto text = juce::String::fromUTF8(payload.getText().c_str());
    const double percent = payload.getValue();
    // Messages carry percent, while setStatusText() expects a fraction: 40 becomes 0.4. A value
    // outside 0 to 100, or NaN, which fails both comparisons, shows the text without a bar and
    // leaves the info labels as they are.
    if (percent >= 0.0 && percent <= 100.0)
    {
        setStatusText(text, false, percent / 100.0);
        updateInfoLabels();
    }
    else
    {
        setStatusText(text, false, -1.0);
    }
}

void VxStatusSection::updateInfoLabels()
{
    updateAudioFormat();
    updateProjectSize();
    updateDiskSpace();
}

void VxStatusSection::updateAudioFormat()
{
    const double rate = Lifecycle::getProjectSampleRate();
    // The memory size walks every side and track, which a load or an import replaces on another thread: while
    // the data are busy the label keeps what it shows.
    bool audioInMemory = false;
    // Without a handler the read is skipped and audioInMemory stays false, which empties the label
    // below. With a handler, a failed read returns at once.
    if (m_project_handler != nullptr
        && !tryReadProjectData([this, &audioInMemory](const ProjectHandling::VxProjectDataAccess&) {
               audioInMemory = m_project_handler->getProjectMemorySize() != 0;
           }))
        return;
    // Written as a negated comparison so that NaN is caught as well as zero and negative rates.
    if (!(rate > 0.0) || !audioInMemory)
    {
        m_audio_format_label.setText({}, juce::dontSendNotification);
        return;
    }
    // One decimal only where the rate is not a whole number of kHz: 44100 leaves 100 and prints as
    // 44.1, while 48000 leaves nothing and needs no decimal.
    const int decimals = std::fmod(rate, 1000.0) > 0.0 ? 1 : 0;
    m_audio_format_label.setText("PCM " + Util::VxStringConverter::getUTF8Character(Util::VxUTF8Character::MiddleDot)
                                     + " " + juce::String(rate / 1000.0, decimals) + " kHz",
                                 juce::dontSendNotification);
}

void VxStatusSection::updateProjectSize()
{
    const std::int64_t size = m_project_handler != nullptr ? m_project_handler->getWorkingDirectorySize() : 0;
    // Nothing on disk, or no handler, hides the label. resized() places it regardless of its
    // visibility, so the audio format label beside it does not move.
    if (size == 0)
    {
        m_project_size_label.setVisible(false);
        return;
    }
    m_project_size_label.setVisible(true);
    m_project_size_label.setText(statusSizeText(statusTextIdUsed, size), juce::dontSendNotification);
}

void VxStatusSection::updateDiskSpace()
{
    // The free space is that of the volume holding the user's temporary data, not of the place
    // where a project file is saved.
    const auto folder = Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserTemporaryData);
    m_disk_space_label.setText(statusSizeText(statusTextIdFree, folder.getBytesFreeOnVolume()),
                               juce::dontSendNotification);
}

std::vector<float> VxStatusSection::getSeparatorPositions() const
{
    std::vector<float> positions;
    const auto width = static_cast<float>(getWidth());
    const auto labelWidth = static_cast<float>(m_info_label_width);
    const auto gap = static_cast<float>(m_info_label_gap);
    for (int i = 1; i <= 2; ++i)
    {
        const auto n = static_cast<float>(i);
        // Each separator lies in the middle of a gap between two info labels, counted from the
        // right. With a width of 1000, labels of 100 and gaps of 20, the positions are 890 and
        // 770. The formula mirrors the label layout in resized(), so a change there has to be made
        // here too.
        positions.push_back(width - gap * (n - 1.0f) * 0.5f - n * labelWidth - n * gap * 0.5f);
    }
    return positions;
}

void VxStatusSection::paint(juce::Graphics& g)
{
    g.setColour(m_style->getColour(Style::VxColourId::FrameFill));
    const auto height = static_cast<float>(getHeight()) - 14.0f;
    for (const float x : getSeparatorPositions())
        g.drawRect(juce::Rectangle<float>(x, 8.0f, 1.0f, height), 1.0f);
}

// Also called by setStatusText() for each new text, not just when the section changes size.
void VxStatusSection::resized()
{
    const int height = getHeight();
    // Rounded up, so that the fraction of a pixel lost in the cast does not cut the last
    // character.
    const auto textWidth = static_cast<int>(std::ceil(m_status_label.getFont().getStringWidthFloat(m_status_label.getText())));
    m_status_label.setSize(textWidth, height);
    if (m_progress_bar.isVisible())
    {
        m_progress_bar.setSize(60, height / 4);
        VxLayout::relative(this, m_progress_bar, AlignLeftEdge | CenterVertically, 0.0f, 1.0f);
        // The label is centred on the bar, which sits 1 lower than the section's centre; the
        // offset of -1 takes that back, so the text keeps its height whether or not the bar is
        // shown.
        VxLayout::relative(m_progress_bar, m_status_label, AttachRight | CenterVertically, 5.0f, -1.0f);
    }
    else
    {
        VxLayout::relative(this, m_status_label, AlignLeftEdge | CenterVertically, 0.0f, 0.0f);
    }
    // The rightmost label is sized and placed first. The other two copy its size and attach to
    // their right neighbour, so the order of these calls matters.
    m_disk_space_label.setSize(m_info_label_width, height);
    VxLayout::relative(this, m_disk_space_label, AlignRightEdge | CenterVertically, 0.0f, 0.0f);
    VxLayout::relative(m_disk_space_label, m_project_size_label, AttachLeft | EqualSize | AlignTopEdge,
                       static_cast<float>(m_info_label_gap), 0.0f);
    VxLayout::relative(m_project_size_label, m_audio_format_label, AttachLeft | EqualSize | AlignTopEdge,
                       static_cast<float>(m_info_label_gap), 0.0f);
}
} // namespace VX::UI

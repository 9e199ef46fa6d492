/*
 * Builds and lays out the row of one track and carries an edited title back to the project data.
 * The constructor fills the labels from the row's item and looks up the track itself only to bind
 * the gain control. The effects button looks the track up afresh on each click. Opening the title
 * editor pauses the commands and opens the label to the mouse; closing it stores the title under a
 * write lock, reverses both steps and announces a title that really changed.
 */
#include "UserInterface/Controls/VxTextByteLimit.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"

#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxStringConverter.h"

#include <cmath>

namespace VX::UI
{
namespace
{
// Gives the start and duration labels the same look. A minimum horizontal scale of 1 stops JUCE
// from squeezing the digits, and with mouse clicks off a click on a time reaches what lies beneath
// the label.
void setUpTrackRowTimeLabel(juce::Label& label, const juce::Font& font, juce::Colour colour, const juce::String& text)
{
    label.setFont(font);
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(juce::Justification::centredRight);
    label.setMinimumHorizontalScale(1.0f);
    label.setInterceptsMouseClicks(false, false);
    label.setText(text, juce::dontSendNotification);
}
} // namespace

VxTracksTreeViewComponentTrack::VxTracksTreeViewComponentTrack(VxTracksTreeViewItemTrack& item)
    : m_item(item)
{
    const auto timeFont = m_style->getFont(Style::VxFontId::TreeItemMono);
    m_number_label.setFont(timeFont);
    m_number_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::AccentSecondary));
    m_number_label.setInterceptsMouseClicks(false, false);
    m_number_label.setText(formatTrackNumber(m_item.getTrackIndex()), juce::dontSendNotification);

    m_title_label.setFont(m_style->getFont(Style::VxFontId::TreeItem));
    m_title_label.setMinimumHorizontalScale(1.0f);
    // The title column is narrow at the default window size: the text starts under the header's "Title".
    m_title_label.setBorderSize({1, 2, 1, 2});
    m_title_label.setInterceptsMouseClicks(false, false);
    m_title_label.setColour(juce::Label::backgroundWhenEditingColourId,
                            m_style->getColour(Style::VxColourId::Accent).withAlpha(static_cast<std::uint8_t>(51)));
    m_title_label.setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    m_title_label.setText(m_item.getTitle(), juce::dontSendNotification);

    const auto timeColour = m_style->getColour(Style::VxColourId::TextBright);
    setUpTrackRowTimeLabel(m_start_label, timeFont, timeColour,
                           Util::VxStringConverter::samplesToTimeString(m_item.getStartSample(), false));
    setUpTrackRowTimeLabel(m_duration_label, timeFont, timeColour,
                           Util::VxStringConverter::samplesToTimeString(m_item.getSampleCount(), false));

    const bool editable = !m_item.isReadOnly();
    // A track that cannot be reached now (busy data, or tracks changed since the row was built) gets a knob
    // that shows its gain as built and edits nothing.
    auto* track = m_item.findSettledTrack();
    // The choice is made once, here: a control built on the item's gain is not bound to the track
    // later, which is why it is also disabled below.
    m_gain_control = std::make_unique<GainControl>(
        track != nullptr ? track->getEffects().getEffect<Data::VxAudioEffectGain>()->getAudioGain()
                         : m_item.getGainWhenBuilt(),
        1);
    m_gain_control->setWantsKeyboardFocus(false);
    m_gain_control->setEnabled(editable && track != nullptr);
    m_effects_button.setImages(m_style->getDrawable(Style::VxDrawableId::Effects).get(), 2);
    m_effects_button.setWantsKeyboardFocus(false);
    // Needs no reachable track at this point, unlike the gain control, because showEffectsDialog
    // does its own lookup.
    m_effects_button.setEnabled(editable);
    m_effects_button.setToggleState(m_item.isAnyFilterEnabled(), juce::dontSendNotification);

    addAndMakeVisible(m_number_label);
    addAndMakeVisible(m_start_label);
    addAndMakeVisible(m_duration_label);
    addAndMakeVisible(m_title_label);
    addAndMakeVisible(*m_gain_control);
    addAndMakeVisible(m_effects_button);

    // The two editor callbacks belong together: the first pauses the commands and the second
    // resumes them.
    m_title_label.onEditorShow = ErrorHandling::VxTryCatchWrappedCallable([this] { titleEditorShown(); });
    m_title_label.onEditorHide = ErrorHandling::VxTryCatchWrappedCallable([this] { titleEditorHidden(); });
    m_effects_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { showEffectsDialog(); });
    chooseRowOnClicksOf(m_item, {m_gain_control.get(), &m_effects_button});
}

juce::String VxTracksTreeViewComponentTrack::formatTrackNumber(int trackIndex)
{
    // The number is one higher than the index, so the zero is added only below index 9: 0 gives
    // "01", 8 gives "09", 9 gives "10" and 99 gives "100".
    return (trackIndex < 9 ? "0" : "") + juce::String(trackIndex + 1);
}

VxTracksTreeViewComponentTrack::GainControl& VxTracksTreeViewComponentTrack::getGainControl()
{
    VX_PRECONDITION(m_gain_control != nullptr);
    return *m_gain_control;
}

void VxTracksTreeViewComponentTrack::showEffectsDialog()
{
    // Without a reachable track the click does nothing.
    if (auto* track = m_item.findSettledTrack())
        launchEffectsDialog(track->getEffects(), "TextIdDialogEffectsTrack", track->getTitle(), m_item.getIdentifier());
}

void VxTracksTreeViewComponentTrack::paint(juce::Graphics& g)
{
    const int edge = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
    // With a width of 300 and an edge of 4 the band starts at 4 and is 292 wide; a row narrower
    // than both edges gets a width of 0 instead of a negative one.
    const juce::Rectangle<int> area(edge, 0, juce::jmax(0, getWidth() - 2 * edge), getHeight());
    // Selection takes precedence over the stripes. Indices start at 0, so the striped rows are
    // those numbered 02, 04 and so on; the others return without drawing.
    if (m_item.isSelected())
        g.setColour(m_style->getColour(Style::VxColourId::RowHighlight).withAlpha(static_cast<std::uint8_t>(76)));
    else if (m_item.getTrackIndex() % 2 == 1)
        g.setColour(m_style->getColour(Style::VxColourId::RowBackground).withAlpha(static_cast<std::uint8_t>(178)));
    else
        return;
    g.fillRect(area);
}

void VxTracksTreeViewComponentTrack::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int gap = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
    const int size = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight)) - gap;
    const auto border = m_start_label.getBorderSize();
    // Wide enough for a time of this pattern in the label's font, rounded up to whole pixels, plus
    // the label's own left and right border.
    const int textWidth = static_cast<int>(std::ceil(m_start_label.getFont().getStringWidthFloat("00:00.000"))) +
                          border.getLeft() + border.getRight();
    // Returns the y that centres something of the given height on the anchor: an anchor at y 1
    // with height 24 and a height of 20 give 1 + 4 / 2 = 3.
    const auto centredOn = [](const juce::Rectangle<int>& anchor, int height) {
        return anchor.getY() + (anchor.getHeight() - height) / 2;
    };

    // The columns are placed from right to left, each from the one before, so this order matters.
    // With w 400, gap 4, textWidth 60 and size 20, duration starts at 336, start at 272, the
    // effects button at 248 and the gain control at 194.
    m_duration_label.setBounds(w - gap - textWidth, 1, textWidth, h);
    m_start_label.setBounds(m_duration_label.getX() - gap - textWidth, m_duration_label.getY(), textWidth, h);
    m_effects_button.setBounds(m_start_label.getX() - gap - size, centredOn(m_start_label.getBounds(), size), size,
                               size);
    const juce::Rectangle<int> gainArea(m_effects_button.getX() - gap - 50,
                                        centredOn(m_effects_button.getBounds(), size), 50, size);
    if (m_gain_control != nullptr)
        m_gain_control->setBounds(gainArea);
    // Twice the width of two digits leaves space for the label's border and for numbers above 99.
    const int numberWidth = 2 * static_cast<int>(std::ceil(m_number_label.getFont().getStringWidthFloat("00")));
    m_number_label.setBounds(gap, 0, numberWidth, h);
    // The title takes what is left between number and gain, so it alone grows or shrinks with the
    // row.
    m_title_label.setBounds(m_number_label.getRight(), 0, gainArea.getX() - m_number_label.getRight(), h);
}

void VxTracksTreeViewComponentTrack::titleEditorShown()
{
    // The label creates a new editor each time it is opened, so the limit has to be applied each
    // time as well.
    if (auto* editor = m_title_label.getCurrentTextEditor())
        VxTextByteLimit::applyToTextItemEditor(*editor);
    setInterceptsMouseClicks(true, true);
    // The editor is a child of the label, and JUCE passes no clicks to the children of a component
    // that has them switched off. Without this the mouse could not reach the text being edited.
    m_title_label.setInterceptsMouseClicks(true, true);
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePauseAllCommands>());
}

// Whatever becomes of the title, clicks go back to the row's children, the label shows the stored title and
// the commands resume: a busy lock must not leave the keyboard without commands.
void VxTracksTreeViewComponentTrack::titleEditorHidden()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    const bool locked = lock.tryLock(ProjectHandling::AccessType::Write);
    Data::VxTrack* track = locked ? m_item.locateTrack(lock.getAccess().getProjectData()) : nullptr;
    bool retitled = false;
    if (track != nullptr)
    {
        // Stored titles are compared, before and after, rather than the typed text: confirming an
        // unchanged title sends no message, whatever setTitle does to its argument.
        const juce::String before = track->getTitle();
        track->setTitle(m_title_label.getText());
        m_item.setShownTitle(track->getTitle());
        retitled = track->getTitle() != before;
    }
    // Copied while the lock is still held, because after the unlock the track is only compared
    // with null and no longer read.
    const juce::String stored = track != nullptr ? track->getTitle() : m_item.getTitle();
    if (locked)
        lock.unlock();
    // Reached when the lock was busy or the track was not found; the typed text is dropped in
    // favour of the item's title.
    if (track == nullptr)
        m_title_label.setText(stored, juce::dontSendNotification);
    m_title_label.setInterceptsMouseClicks(false, false);
    setInterceptsMouseClicks(false, true);
    if (retitled)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageTrackTitlesChanged>());
    // Posted on both the locked and the busy path, to match the pause sent by titleEditorShown.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageResumeAllCommands>());
    if (!locked)
        VxProjectBusyNotice::show();
}
} // namespace VX::UI

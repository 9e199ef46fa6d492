/*
 * Wires and lays out the playback strip: the buttons are bound to commands through the command
 * handler, while the time label works with the audio controller directly. The constructor fetches
 * the interfaces before it sets up the controls, because setupButton uses the command handler at
 * once. A typed time runs from text to a sample position, back to uniform text and on to the
 * playhead; updateTimeDisplay carries the position the other way. Entering DiscLayout decides
 * whether the time can be edited.
 */
#include "UserInterface/Sections/TransportControl/VxTransportControlSection.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxStringConverter.h"

namespace VX::UI
{
namespace
{
constexpr const char* transportZeroTime = "00:00.000";

// The tick goes out as an asynchronous message about the command and not as a change to a button,
// so setup code can post it without holding the button that shows it.
void postTransportInitialTick(VxCommandIdentifier command, bool ticked)
{
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageChangeCommandTicked>(command, ticked));
}
} // namespace

VxTransportControlSection::VxTransportControlSection()
{
    setName("VxTransportControlSection");
    m_audio_controller = InterfaceManager::getTypedInterface<VxIAudioController>();
    m_command_handler = InterfaceManager::getTypedInterface<VxICommandHandler>();
    m_project_state = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>();
    setupTransportControls();
}

VxTransportControlSection::~VxTransportControlSection() = default;

void VxTransportControlSection::setupTransportControls()
{
    setupTimeLabel();

    setupButton(m_digital_master_button, Style::VxDrawableId::Digital, TransportPlayDigitalMaster);
    // Playback starts on the digital master; the analog preview gets no starting tick of its own.
    postTransportInitialTick(TransportPlayDigitalMaster, true);
    setupButton(m_analog_preview_button, Style::VxDrawableId::Analog, TransportPlayAnalogPreview);
    setupButton(m_play_button, Style::VxDrawableId::Play, TransportTogglePlayback);
    setupButton(m_previous_track_button, Style::VxDrawableId::SkipBack, TransportSkipToPreviousTrack);
    setupButton(m_next_track_button, Style::VxDrawableId::SkipForward, TransportSkipToNextTrack);
    // Both seek buttons fire on the press and repeat while held: first after 300 ms, then about
    // every 30 ms. The -1 switches off the speeding up, so the rate stays the same however long
    // the button is held.
    for (auto* seekButton : {&m_rewind_button, &m_forward_button})
    {
        seekButton->setTriggeredOnMouseDown(true);
        seekButton->setRepeatSpeed(300, 30, -1);
    }
    setupButton(m_rewind_button, Style::VxDrawableId::SeekBack, TransportRewind);
    setupButton(m_forward_button, Style::VxDrawableId::SeekForward, TransportForward);
    setupButton(m_generate_button, Style::VxDrawableId::Process, ProjectGenerate);
    setupButton(m_groove_view_button, Style::VxDrawableId::Groove, AnalysisShowGrooveView);
    // Of the two view commands the groove view starts ticked and the scope view unticked; a change
    // of the starting view has to change both messages.
    postTransportInitialTick(AnalysisShowGrooveView, true);
    setupButton(m_scope_view_button, Style::VxDrawableId::Scope, AnalysisShowScopeView);
    postTransportInitialTick(AnalysisShowScopeView, false);
}

void VxTransportControlSection::setupTimeLabel()
{
    m_time_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::Neutral));
    // A colour with zero alpha draws nothing, so the label has no outline, neither here nor while
    // it is edited.
    m_time_label.setColour(juce::Label::outlineColourId, juce::Colour(0x00000000));
    m_time_label.setColour(juce::Label::backgroundWhenEditingColourId,
                           m_style->getColour(Style::VxColourId::HighlightFill0));
    m_time_label.setColour(juce::Label::textWhenEditingColourId, m_style->getColour(Style::VxColourId::Accent));
    m_time_label.setColour(juce::Label::outlineWhenEditingColourId, juce::Colour(0x00000000));
    m_time_label.setFont(m_style->getFont(Style::VxFontId::TimeDisplay));
    // One click opens the editor. The last false means that losing the focus keeps the typed text,
    // so clicking elsewhere applies the time just as the return key does.
    m_time_label.setEditable(true, false, false);
    m_time_label.setWantsKeyboardFocus(true);
    m_time_label.setJustificationType(juce::Justification::centredRight);
    m_time_label.setBorderSize(juce::BorderSize<int>(0));
    m_time_label.setText(transportZeroTime, juce::dontSendNotification);

    m_time_label.onTextChange = ErrorHandling::VxTryCatchWrappedCallable([this] { onTimeTextChanged(); });
    // Commands are paused for as long as the editor is open. The two messages have to stay a pair:
    // the editor also hides when the input is cancelled, so the resume follows there too, and
    // without it the commands would stay paused.
    m_time_label.onEditorShow = ErrorHandling::VxTryCatchWrappedCallable([] {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePauseAllCommands>());
    });
    m_time_label.onEditorHide = ErrorHandling::VxTryCatchWrappedCallable([] {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageResumeAllCommands>());
    });
    addAndMakeVisible(m_time_label);
}

void VxTransportControlSection::setupButton(VxDrawableButton& button, Style::VxDrawableId drawable,
                                            VxCommandIdentifier command)
{
    addAndMakeVisible(button);
    // Both branches make the same two calls in a different order. For ProjectGenerate the images
    // are set last, so they replace whatever attaching the command put there; for the other
    // commands attaching has the last word.
    if (command == ProjectGenerate)
    {
        m_command_handler->attachCommandToButton(button, command);
        button.setImages(m_style->getDrawable(drawable).get(), 3);
        return;
    }
    button.setImages(m_style->getDrawable(drawable).get(), 3);
    m_command_handler->attachCommandToButton(button, command);
}

// The converter clamps a time beyond the sample range to the largest position; the audio controller then
// clamps the playhead into the side.
void VxTransportControlSection::onTimeTextChanged()
{
    // Writing the parsed position back gives a loosely typed time the usual form. The text is set
    // without a notification, since a notification would run this handler again for its own
    // change.
    const int position = Util::VxStringConverter::timeStringToSamples(m_time_label.getText());
    m_time_label.setText(Util::VxStringConverter::samplesToTimeString(position, false), juce::dontSendNotification);
    m_audio_controller->setPlayheadPosition(position);
}

void VxTransportControlSection::updateTimeDisplay()
{
    // Setting a label's text closes its open editor and drops the input, so a playback update must
    // not get through while the user types.
    if (m_time_label.isBeingEdited())
        return;
    m_time_label.setText(Util::VxStringConverter::samplesToTimeString(m_audio_controller->getPlayheadPosition(), false),
                         juce::dontSendNotification);
}

void VxTransportControlSection::showTimeEditor()
{
    m_time_label.showEditor();
}

void VxTransportControlSection::StateEntry(StateId state, EventPtr /*event*/)
{
    switch (state)
    {
        case StateId::DiscLayout:
            // Without tracks there is no position to jump to, so the label is disabled. The
            // neutral colour from the setup lasts until the first entry to this state.
            m_time_label.setEnabled(m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::HasTrackData));
            m_time_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::Accent));
            break;
        case StateId::ProjectProcessing:
        case StateId::GrooveProcessing:
        case StateId::TracksProcessing: break;
        // A string literal is never null, so its negation is false and the assertion fails with
        // the text as its message. The processing states are listed above to keep them from ending
        // up here.
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxTransportControlSection::StateExit(StateId /*state*/, EventPtr /*event*/) {}

void VxTransportControlSection::paint(juce::Graphics& /*g*/) {}

// The play button is the anchor, and the other controls are placed in two chains, to its left and
// to its right. Each call reads the bounds of a control placed before it, so a line moved above
// the one that places its reference would work with old bounds.
void VxTransportControlSection::resized()
{
    const float b = m_style->getDimension(Style::VxDimensionId::RowHeight);
    const float m = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const float g = m_style->getDimension(Style::VxDimensionId::OuterMargin);
    constexpr int sideBySide = EqualSize | AlignTopEdge;

    m_play_button.setSize(static_cast<int>(b), static_cast<int>(b));
    VxLayout::relative(this, m_play_button, CenterHorizontally | CenterVertically, -30.0f, 0.0f);
    VxLayout::relative(m_play_button, m_rewind_button, AttachLeft | sideBySide, m, 0.0f);
    VxLayout::relative(m_rewind_button, m_previous_track_button, AttachLeft | sideBySide, m, 0.0f);

    const auto& font = m_time_label.getFont();
    // The label is as wide as the zero time, cut to whole pixels, plus one small spacing: a text
    // of 70.6 and a spacing of 4 give 74. The width therefore does not jump as the digits change.
    const auto timeWidth = static_cast<float>(static_cast<int>(font.getStringWidthFloat(transportZeroTime)));
    m_time_label.setSize(static_cast<int>(timeWidth + m), static_cast<int>(font.getHeight()));
    VxLayout::relative(m_previous_track_button, m_time_label, AttachLeft | CenterVertically, g, 0.0f);

    VxLayout::relative(m_play_button, m_forward_button, AttachRight | sideBySide, m, 0.0f);
    VxLayout::relative(m_forward_button, m_next_track_button, AttachRight | sideBySide, m, 0.0f);
    // One and a half outer margins set the groups of buttons apart, while buttons within a group
    // have only the small spacing between them.
    VxLayout::relative(m_next_track_button, m_generate_button, AttachRight | sideBySide, 1.5f * g, 0.0f);
    VxLayout::relative(m_generate_button, m_digital_master_button, AttachRight | sideBySide, 1.5f * g, 0.0f);
    VxLayout::relative(m_digital_master_button, m_analog_preview_button, AttachRight | sideBySide, m, 0.0f);
    VxLayout::relative(m_analog_preview_button, m_groove_view_button, AttachRight | sideBySide, 1.5f * g, 0.0f);
    VxLayout::relative(m_groove_view_button, m_scope_view_button, AttachRight | sideBySide, m, 0.0f);
}
} // namespace VX::UI

/*
 * Fills five child labels from the project and current side metadata and arranges them within the
 * round centre of the record. Construction, a metadata message and entry into the DiscLayout state
 * all go through update(), which reads the texts under a lock and then calls resized(), since the
 * arrangement depends on which texts are empty. Mouse clicks pass the child labels by, so a double
 * click over a text still reaches this component and opens the project information through the
 * command handler.
 */
#include "UserInterface/Sections/Record/VxSideInfoLabel.h"

#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxRounding.h"

#include <cmath>

namespace VX::UI
{
VxSideInfoLabel::VxSideInfoLabel()
{
    setName("VxSideInfoLabel");
    m_command_handler = InterfaceManager::getTypedInterface<VxICommandHandler>();
    VxMessageHandler::registerMessageCallback(this, &VxSideInfoLabel::onProjectMetadataChanged);

    setUpLabel(m_title, Style::VxFontId::Heading, Style::VxColourId::Accent);
    // A minimum scale of 1 keeps JUCE from squeezing a long title horizontally to make it fit.
    m_title.setMinimumHorizontalScale(1.0f);
    setUpLabel(m_side, Style::VxFontId::GroupTitle, Style::VxColourId::AccentSecondary);
    setUpLabel(m_capacity, Style::VxFontId::GroupTitle, Style::VxColourId::AccentSecondary);
    setUpLabel(m_artist, Style::VxFontId::Body, Style::VxColourId::Text);
    setUpLabel(m_number, Style::VxFontId::Body, Style::VxColourId::Text);

    // Takes clicks itself and offers none to its children; mouseDoubleClick() depends on this.
    setInterceptsMouseClicks(true, false);
    update();
}

VxSideInfoLabel::~VxSideInfoLabel() = default;

void VxSideInfoLabel::setUpLabel(juce::Label& label, Style::VxFontId font, Style::VxColourId colour)
{
    label.setJustificationType(juce::Justification::centred);
    label.setFont(m_style->getFont(font));
    label.setColour(juce::Label::textColourId, m_style->getColour(colour));
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
}

void VxSideInfoLabel::update()
{
    // Deferred so that the message thread never waits here: a busy lock ends the call, and the
    // next trigger reads again. Once taken, the lock lives to the end of the function, covering
    // the references into the project data below.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const auto access = lock.getAccess();
    const auto& metadata = access.getProjectData().getMetadata();
    m_title.setText(juce::String::fromUTF8(metadata.m_project_title.get().c_str()), juce::dontSendNotification);
    m_artist.setText(juce::String::fromUTF8(metadata.m_project_artist.get().c_str()), juce::dontSendNotification);
    m_number.setText(juce::String::fromUTF8(metadata.m_project_number.get().c_str()), juce::dontSendNotification);

    const auto& side = access.getCurrentSide().getMetadata();
    m_side.setText(Resources::translateText("TextIdMainSideInfoLabelSide") + " " +
                       juce::String::fromUTF8(side.m_side_label.get().c_str()),
                   juce::dontSendNotification);
    // The used capacity is a fraction of one: 0.873 becomes 87.3 and shows as 87%.
    m_capacity.setText(juce::String(Util::roundHalfToEvenToInt(side.m_used_capacity.get() * 100.0)) + "%",
                       juce::dontSendNotification);
    // Called by hand because new texts don't change the component's size, yet an artist or number
    // that appears or vanishes switches the arrangement.
    resized();
}

void VxSideInfoLabel::StateEntry(StateId state, EventPtr /*event*/)
{
    switch (state)
    {
        case StateId::DiscLayout: update(); break;
        // Known states that leave the texts as they are; a state not listed here ends in the
        // assertion, so a newly registered one needs its own case.
        case StateId::ProjectProcessing:
        case StateId::GrooveProcessing:
        case StateId::TracksProcessing: break;
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxSideInfoLabel::StateExit(StateId /*state*/, EventPtr /*event*/) {}

void VxSideInfoLabel::onProjectMetadataChanged(const VxMessageProjectMetadataChanged& /*message*/)
{
    update();
}

void VxSideInfoLabel::mouseDoubleClick(const juce::MouseEvent& /*event*/)
{
    m_command_handler->executeCommand(ProjectInfo);
}

// Draws no background, so the record picture stays visible around the child labels.
void VxSideInfoLabel::paint(juce::Graphics& /*g*/) {}

void VxSideInfoLabel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int half = w / 2;
    // Side of the square inscribed in a circle of diameter w, so the title's corners stay inside
    // the round label. With w = 200, half is 100, inner about 141.4 and the margin on each side
    // about 29.3.
    const auto inner = static_cast<float>(std::sqrt(2.0) * half);
    const float margin = (static_cast<float>(w) - inner) * 0.5f;
    const float titleHeight = m_title.getFont().getHeight() * 2.5f;
    // Centres the title block in the upper half: with half = 100 and a title height of 50 it
    // starts at 25.
    const float titleTop = (static_cast<float>(half) - titleHeight) * 0.5f;
    const float outerMargin = m_style->getDimension(Style::VxDimensionId::OuterMargin);
    const float smallSpacing = m_style->getDimension(Style::VxDimensionId::SmallSpacing);

    const auto titleFont = w > 250 ? Style::VxFontId::Title
                                   : (w > 200 ? Style::VxFontId::Heading : Style::VxFontId::GroupTitle);
    m_title.setFont(m_style->getFont(titleFont));
    const bool compact = m_artist.getText().isNotEmpty() || m_number.getText().isNotEmpty();

    m_title.setSize(static_cast<int>(inner), static_cast<int>(titleHeight));
    VxLayout::relative(this, m_title, AlignLeftEdge | AlignTopEdge, margin, titleTop);

    const int q = h / 4;
    // With an artist or a number present, side and capacity share the middle row as left and right
    // halves, which leaves the bottom to the other two. The two bottom rows have the same size and
    // edge and differ only in their offset.
    if (compact)
    {
        m_side.setSize(w / 2, q);
        VxLayout::relative(this, m_side, AlignLeftEdge | CenterVertically, 0.0f, 0.0f);
        m_capacity.setSize(w / 2, q);
        VxLayout::relative(this, m_capacity, AlignRightEdge | CenterVertically, 0.0f, 0.0f);
        m_artist.setSize(w, q);
        VxLayout::relative(this, m_artist, AlignBottomEdge | CenterHorizontally, 0.0f, outerMargin);
        m_number.setSize(w, q);
        VxLayout::relative(this, m_number, AlignBottomEdge | CenterHorizontally, 0.0f, smallSpacing);
    }
    else
    {
        // Artist and number are both empty here, so they can keep their old bounds without
        // showing, and side and capacity take over their places at the bottom.
        m_side.setSize(w, q);
        VxLayout::relative(this, m_side, AlignBottomEdge | CenterHorizontally, 0.0f, outerMargin);
        m_capacity.setSize(w, q);
        VxLayout::relative(this, m_capacity, AlignBottomEdge | CenterHorizontally, 0.0f, smallSpacing);
    }
}
} // namespace VX::UI

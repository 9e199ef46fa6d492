/*
 * Shows the issues of one analysis parameter on the current side and keeps list, hint, counts and
 * settings tick in step with the project. Entering the disc layout state, a change of the analysis
 * parameter and a change of application settings each lead to update(), which reloads the list
 * model, picks the hint text and ends in updateErrorCountLabels(). That method changes which icons
 * and labels are visible and therefore calls resized(), which packs only the visible ones into the
 * title row. Project data are read through tryReadProjectData(), and when a read fails the
 * controls that depend on it keep their last state.
 */
#include "UserInterface/Sections/Analysis/VxAnalysisSection.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxTryReadProjectData.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>

namespace VX::UI
{
namespace
{
// The change information the project state stamps on a new analysis parameter.
constexpr auto analysisSectionParameterChangeInfo = static_cast<Data::NotificationAction>(0x8000);

// Shared by the warning and the error count. The minimum scale of 1 stops JUCE from squeezing the
// digits, and the zero border lets resized() size the label by the text alone.
void setUpAnalysisCountLabel(juce::Label& label, const Style::VxIStyle& style)
{
    label.setFont(style.getFont(Style::VxFontId::Label));
    label.setColour(juce::Label::textColourId, style.getColour(Style::VxColourId::TextBright));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setMinimumHorizontalScale(1.0f);
    label.setBorderSize(juce::BorderSize<int>(0));
}
} // namespace

VxAnalysisSection::VxAnalysisSection()
{
    setName("VxAnalysisSection");
    m_command_handler = InterfaceManager::getTypedInterface<VxICommandHandler>();
    m_project_state = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>();
    VxMessageHandler::registerMessageCallback(this, &VxAnalysisSection::handleMessageApplicationSettingsChanged);

    addAndMakeVisible(m_title_label);
    m_title_label.setFont(m_style->getFont(Style::VxFontId::Title));
    m_title_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::AccentSecondary));
    m_title_label.setText(Resources::translateText("TextIdMainAnalysisSectionTitle").toUpperCase(),
                          juce::dontSendNotification);

    addAndMakeVisible(m_hint_label);
    m_hint_label.setFont(m_style->getFont(Style::VxFontId::SectionTitle));
    m_hint_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::TextDim));
    m_hint_label.setText(Resources::translateText("TextIdMainAnalysisSectionPreAnalysisHint"),
                         juce::dontSendNotification);
    m_hint_label.setMinimumHorizontalScale(1.0f);
    m_hint_label.setJustificationType(juce::Justification::centred);

    addAndMakeVisible(m_settings_button);
    m_settings_button.setImages(m_style->getDrawable(Style::VxDrawableId::Filter).get(), 5);
    m_command_handler->attachCommandToButton(m_settings_button, ShowAnalysisSettings);

    addAndMakeVisible(m_warning_icon);
    addAndMakeVisible(m_warning_count_label);
    setUpAnalysisCountLabel(m_warning_count_label, *m_style);
    addAndMakeVisible(m_error_icon);
    addAndMakeVisible(m_error_count_label);
    setUpAnalysisCountLabel(m_error_count_label, *m_style);

    addAndMakeVisible(m_issue_list);
    const float spacing = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const float itemHeight = m_style->getFont(Style::VxFontId::TreeItem).getHeight();
    // Room for six text heights plus spacing above and below: with a spacing of 4 and a font
    // height of 14 a row is 2 * 4 + 84 = 92 pixels. The lower bound of 1 keeps the row height
    // positive if the style yields zero.
    m_issue_list.setRowHeight(std::max(1, static_cast<int>(2.0f * spacing + juce::roundToInt(itemHeight * 6.0))));
    m_issue_list.setModel(&m_list_model);

    // Comes after the children are set up, because a notification leads to update(), which uses
    // the list, its model and the labels.
    registerWithDispatcher();
    updateErrorCountLabels();
}

VxAnalysisSection::~VxAnalysisSection()
{
    unregisterFromDispatcher();
    // The model is declared after the list box and so is destroyed before it. Detaching it here
    // keeps the list box from holding a pointer to a destroyed model.
    m_issue_list.setModel(nullptr);
}

// Must run on the message thread, since it changes components directly. The list is reloaded
// before the project data are read, so a failed read still leaves a refreshed list, but with the
// previous hint, tick and counts.
void VxAnalysisSection::update()
{
    const auto parameter = m_project_state->getAnalysisParameter();
    m_list_model.update(parameter);
    // The list box asks its model for the row count here, so the model has to be updated first.
    m_issue_list.updateContent();

    bool filterActive = false;
    bool hasIssues = false;
    const bool read = tryReadProjectData([&](const ProjectHandling::VxProjectDataAccess& access) {
        filterActive = access.getProjectSettings().m_analysis.m_issue_level_filter.get()
                       != Data::VxIssueFilter::WarningsAndErrors;
        // Asks with the widest filter used here, not the user's, so that an empty list can be told
        // apart from a list the filter has emptied.
        hasIssues = !access.getCurrentSide()
                         .getIssueContainer()
                         .getIssues(parameter, Data::VxIssueSorting::Timestamp, Data::VxIssueFilter::WarningsAndErrors)
                         .empty();
    });
    // The two flags still hold their initial values here and say nothing about the project, so
    // nothing may be derived from them.
    if (!read)
        return;

    // Without groove data the hint is the pre-analysis one, whatever the list holds. With groove
    // data, rows hide the hint, and an empty list needs one of two explanations.
    const bool hasGroove = m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::HasGrooveData);
    if (!hasGroove)
    {
        m_hint_label.setText(Resources::translateText("TextIdMainAnalysisSectionPreAnalysisHint"),
                             juce::dontSendNotification);
        m_hint_label.setVisible(true);
    }
    else if (m_list_model.getNumRows() > 0)
    {
        m_hint_label.setVisible(false);
    }
    else
    {
        // With three warnings on the side and a filter that shows only errors, the list has no
        // rows while hasIssues and filterActive are both true, so the warning text is chosen. With
        // no issues at all the ordinary post-analysis hint appears, even if a filter is set.
        const bool hiddenByFilter = hasIssues && filterActive;
        m_hint_label.setText(Resources::translateText(hiddenByFilter ? "TextIdMainAnalysisSectionPostAnalysisWarning"
                                                                     : "TextIdMainAnalysisSectionPostAnalysisHint"),
                             juce::dontSendNotification);
        m_hint_label.setVisible(true);
    }

    // The settings button's command is ticked while the filter is anything other than warnings and
    // errors.
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageChangeCommandTicked>(ShowAnalysisSettings, filterActive));
    updateErrorCountLabels();
}

// Counts the issues of the analysed parameter without regard to the user's filter, so the title
// row can show 3 warnings above an empty list. The counts are collected in locals first and reach
// the labels only after a successful read.
void VxAnalysisSection::updateErrorCountLabels()
{
    int warnings = 0;
    int errors = 0;
    const bool read = tryReadProjectData([&](const ProjectHandling::VxProjectDataAccess& access) {
        const auto issues = access.getCurrentSide().getIssueContainer().getIssues(
            m_project_state->getAnalysisParameter(), Data::VxIssueSorting::Timestamp,
            Data::VxIssueFilter::WarningsAndErrors);
        for (const auto& issue : issues)
        {
            const auto level = issue.m_issue_level.get();
            warnings += level == Data::VxIssueLevel::Warning ? 1 : 0;
            errors += level == Data::VxIssueLevel::Error ? 1 : 0;
        }
    });
    if (!read)
        return;

    m_warning_count_label.setText(juce::String(warnings), juce::dontSendNotification);
    m_error_count_label.setText(juce::String(errors), juce::dontSendNotification);
    m_warning_count_label.setVisible(warnings > 0);
    m_warning_icon.setVisible(warnings > 0);
    m_error_count_label.setVisible(errors > 0);
    m_error_icon.setVisible(errors > 0);
    // The title row is packed according to visibility, so a count that appears or vanishes moves
    // its neighbours.
    resized();
}

// Only the disc layout state reloads the section. The processing states leave the last content
// standing, and a state added to the machine needs its own case here or it runs into the
// assertion.
void VxAnalysisSection::StateEntry(StateId state, EventPtr /*event*/)
{
    switch (state)
    {
        case StateId::DiscLayout: update(); break;
        case StateId::ProjectProcessing:
        case StateId::GrooveProcessing:
        case StateId::TracksProcessing: break;
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxAnalysisSection::StateExit(StateId /*state*/, EventPtr /*event*/)
{
}

void VxAnalysisSection::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    // The action is compared as a whole, not as a bit mask, so a notification that carries this
    // value combined with other bits is ignored.
    if (data == nullptr || data->getAction() != analysisSectionParameterChangeInfo
        || !data->containsItem(Data::ItemId::AnalysisParameter))
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        update();
        return;
    }
    // Components are touched on the message thread only.
    juce::MessageManager::callAsync([section = juce::Component::SafePointer<VxAnalysisSection>(this)] {
        // The safe pointer turns null when the section is deleted, so a call still queued at that
        // moment does nothing.
        if (section != nullptr)
            section->update();
    });
}

// Subscribes to the same action and item that projectDataItemChanged() tests for; change both
// together, or notifications are either not requested or dropped on arrival.
Data::VxNotificationProfile VxAnalysisSection::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    auto entry = profile.createEntry();
    entry->m_action = static_cast<int>(analysisSectionParameterChangeInfo);
    entry->m_item_ids = {Data::ItemId::AnalysisParameter};
    return profile;
}

void VxAnalysisSection::handleMessageApplicationSettingsChanged(const VxMessageApplicationSettingsChanged& /*message*/)
{
    update();
}

// Order matters, as each placement refers to a component already placed: title, settings button,
// counts and icons, list, and last the hint, which copies the list's size.
void VxAnalysisSection::resized()
{
    const float m = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const float b = m_style->getDimension(Style::VxDimensionId::RowHeight);

    m_title_label.setSize(getWidth(), static_cast<int>(m_title_label.getFont().getHeight()));
    VxLayout::relative(this, m_title_label, AlignLeftEdge | AlignTopEdge, 0.0f, 0.0f);
    m_settings_button.setSize(static_cast<int>(b), static_cast<int>(b));
    VxLayout::relative(m_title_label, m_settings_button, AlignRightEdge | CenterVertically, 0.0f, 0.0f);

    // The fixed width of three digits keeps the row from shifting when a count goes from 9 to 10.
    for (auto* label : {&m_error_count_label, &m_warning_count_label})
        label->setSize(static_cast<int>(std::ceil(label->getFont().getStringWidthFloat("000"))),
                       static_cast<int>(label->getFont().getHeight()));
    m_error_icon.setSize(15, 15);
    m_warning_icon.setSize(15, 15);

    // Builds the row from right to left, each piece attached to the one before. With both kinds
    // present the order leftwards from the button is error count, error icon, warning count,
    // warning icon; without errors the warning count moves up to the button.
    const juce::Component* predecessor = &m_settings_button;
    auto chain = [&](juce::Component& count, juce::Component& icon) {
        VxLayout::relative(*predecessor, count, AttachLeft | CenterVertically, m, 0.0f);
        VxLayout::relative(count, icon, AttachLeft | CenterVertically, m, 0.0f);
        predecessor = &icon;
    };
    if (m_error_count_label.isVisible())
        chain(m_error_count_label, m_error_icon);
    if (m_warning_count_label.isVisible())
        chain(m_warning_count_label, m_warning_icon);

    // Gives the list the title's position and width as a start; the two stretching calls below
    // then set its top under the title and its bottom at the section's lower edge.
    m_issue_list.setBounds(m_title_label.getBounds());
    VxLayout::relative(m_title_label, m_issue_list, Stretch | AttachBelow | AlignLeftEdge | AlignRightEdge, m, m);
    VxLayout::relative(this, m_issue_list, Stretch | AlignBottomEdge, 0.0f, m);
    VxLayout::relative(m_issue_list, m_hint_label, EqualSize | CenterHorizontally | CenterVertically, 0.0f, 0.0f);
}

void VxAnalysisSection::paint(juce::Graphics& g)
{
    const float m = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // An empty list is never highlighted, even when the section or one of its children has the
    // focus.
    const bool hasFocus = m_list_model.getNumRows() > 0 && focused != nullptr
                          && (focused == this || isParentOf(focused));
    const auto list = m_issue_list.getBounds().toFloat();
    // The frame lies one spacing outside the list on each side: a list 200 wide with a spacing of
    // 4 gets a frame 208 wide.
    const juce::Rectangle<float> frame(list.getX() - m, list.getY() - m, std::max(0.0f, list.getWidth() + 2.0f * m),
                                       std::max(0.0f, list.getHeight() + 2.0f * m));
    m_style->drawHighlightFrame(g, frame, hasFocus ? 1 : 0, 0);
}

// paint() derives the highlight from the current focus, so a focus move among the children has to
// trigger a repaint.
void VxAnalysisSection::focusOfChildComponentChanged(FocusChangeType /*cause*/)
{
    repaint();
}
} // namespace VX::UI

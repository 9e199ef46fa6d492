/*
 * Connects the scope view with the commands, the application settings and the project state.
 * Toggle commands write their setting under a write lock first and change the view afterwards,
 * while settings messages carry the stored values back into the view and the command ticks.
 * Changes of the displayed parameter, the analysis settings, the project flags and the processing
 * state lead to a redraw through the scope component's update(). Locks are only tried, so a busy
 * project makes a handler give up instead of blocking the message thread.
 */
#include "UserInterface/Sections/Scope/VxScopeSection.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Command/ICommand.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::UI
{
namespace
{
namespace ScopeChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
// The action that getNotificationProfile() asks for and projectDataItemChanged() compares with;
// both have to use the same value, or parameter changes would no longer reach the view.
constexpr auto scopeSectionAnalysisParameterChange = 0x8000;

// The tick travels in a posted message instead of being set on the command directly, so a command
// may still report its old tick right after this call.
void postScopeCommandTicked(VxCommandIdentifier command, bool ticked)
{
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageChangeCommandTicked>(command, ticked));
}

// Steps through 50, 100, 200 and back to 50. A stored value in between moves up to the next step,
// so 150 becomes 200, and anything from 200 upwards wraps to 50.
int scopeNextZoomFactor(int zoom)
{
    if (zoom < 100)
        return 100;
    if (zoom < 200)
        return 200;
    return 50;
}
} // namespace

VxScopeSection::VxScopeSection()
{
    setName("VxScopeSection");
    registerWithDispatcher();

    // The wiring never depends on the lock: a busy project leaves the two overlays at their defaults.
    bool showDetails = false;
    bool showLegend = false;
    {
        // The inner scope releases the lock before the wiring below starts; only the two copied
        // flags are needed from then on.
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (lock.tryLock(ProjectHandling::AccessType::Read))
        {
            const auto& general = lock.getAccess().getApplicationSettings().m_general;
            showDetails = general.m_scope_view_show_details.get();
            showLegend = general.m_scope_view_show_legend.get();
        }
    }
    // Fetched before the buttons are added, because addButton() uses the command handler without a
    // null check. The project state is likewise needed by each later refresh.
    m_command_handler = InterfaceManager::getTypedInterface<VxICommandHandler>();
    m_project_state = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>();
    VxMessageHandler::registerMessageCallback(this, &VxScopeSection::handleMessageApplicationSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxScopeSection::handleMessageAnalysisSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxScopeSection::handleMessageProjectStateFlagsChanged);

    setWantsKeyboardFocus(true);
    addAndMakeVisible(m_scope_gl_component);
    addAndMakeVisible(m_title_label);
    m_title_label.setFont(m_style->getFont(Style::VxFontId::Title));
    m_title_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::AccentSecondary));
    static const juce::Identifier titleTextId("TextIdMainScopeSectionTitle");
    m_title_label.setText(Resources::translateText(titleTextId), juce::dontSendNotification);

    addButton(m_legend_button, Style::VxDrawableId::Legend, AnalysisToggleScopeLegend);
    // Brings the command's tick in line with the stored setting. toggleOverlay() derives the next
    // state from this tick, so a wrong one would make the first click ask for the state already
    // stored.
    postScopeCommandTicked(AnalysisToggleScopeLegend, showLegend);
    addButton(m_details_button, Style::VxDrawableId::Details, AnalysisToggleScopeDetails);
    postScopeCommandTicked(AnalysisToggleScopeDetails, showDetails);
    addButton(m_zoom_button, Style::VxDrawableId::ZoomToggle, AnalysisToggleScopeZoom);
    addButton(m_ruler_button, Style::VxDrawableId::Ruler, AnalysisToggleScopeRuler);
    postScopeCommandTicked(AnalysisToggleScopeRuler, true);
    m_scope_gl_component.setGrooveWarningVisible(false);
}

VxScopeSection::~VxScopeSection()
{
    // Pairs with the registration in the constructor, so that the dispatcher does not notify a
    // section that is gone.
    unregisterFromDispatcher();
}

void VxScopeSection::addButton(VxDrawableButton& button, Style::VxDrawableId drawable, VxCommandIdentifier command)
{
    addAndMakeVisible(button);
    button.setImages(m_style->getDrawable(drawable).get(), 3);
    // From here on the button runs the command, so a click takes the same path as the command
    // called from elsewhere and ends in one of the handleCommand methods.
    m_command_handler->attachCommandToButton(button, command);
}

Data::VxAnalysisParameter VxScopeSection::currentParameter() const
{
    return m_project_state->getAnalysisParameter();
}

// Asked afresh each time instead of being cached, so the warning follows the flag in the project
// state.
bool VxScopeSection::grooveNeedsUpdate() const
{
    return m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::GrooveNeedsUpdate);
}

// For changes that can alter the legend's texts as well as the picture: another parameter, other
// thresholds or other units. Callers that affect only the picture call update() on the scope
// component alone.
void VxScopeSection::refreshView()
{
    const auto parameter = currentParameter();
    m_scope_gl_component.update(parameter);
    m_scope_gl_component.updateLegend(parameter);
}

void VxScopeSection::handleMessageApplicationSettingsChanged(const VxMessageApplicationSettingsChanged& /*message*/)
{
    bool metric = true;
    bool showRuler = true;
    bool showLegend = false;
    bool showDetails = false;
    int zoom = 200;
    {
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        // Leaves view and ticks untouched; the defaults above are placeholders and are not applied
        // when the read fails.
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            return;
        const auto& general = lock.getAccess().getApplicationSettings().m_general;
        metric = general.m_display_units.get() == Data::VxDisplayUnits::Metric;
        showRuler = general.m_scope_view_show_ruler.get();
        showLegend = general.m_scope_view_show_legend.get();
        showDetails = general.m_scope_view_show_details.get();
        zoom = general.m_scope_view_ruler_zoom_factor.get();
    }
    // Applied after the lock's scope has closed, so the project data are free again while the view
    // is changed. The refresh comes last, when units, overlays and zoom all have their new values.
    m_scope_gl_component.setMetricUnits(metric);
    m_scope_gl_component.setRulerVisible(showRuler);
    m_scope_gl_component.setDetailsVisible(showDetails);
    m_scope_gl_component.setLegendVisible(showLegend);
    m_scope_gl_component.setZoomFactor(static_cast<float>(zoom));
    postScopeCommandTicked(AnalysisToggleScopeRuler, showRuler);
    postScopeCommandTicked(AnalysisToggleScopeLegend, showLegend);
    postScopeCommandTicked(AnalysisToggleScopeDetails, showDetails);
    refreshView();
}

void VxScopeSection::handleMessageAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& /*message*/)
{
    refreshView();
}

void VxScopeSection::handleMessageProjectStateFlagsChanged(const VxMessageProjectStateFlagsChanged& /*message*/)
{
    // The flag message does not say here which flag changed, so the warning is set from the
    // current state on each one; setting it to the same value again is harmless to the result.
    m_scope_gl_component.setGrooveWarningVisible(grooveNeedsUpdate());
    m_scope_gl_component.update(currentParameter());
}

void VxScopeSection::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    // All three conditions must hold: data that are present, the action requested in the profile,
    // and the analysis parameter among the changed items.
    if (data != nullptr && static_cast<int>(data->getAction()) == scopeSectionAnalysisParameterChange
        && data->containsItem(Data::ItemId::AnalysisParameter))
        refreshView();
}

Data::VxNotificationProfile VxScopeSection::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    auto entry = profile.createEntry();
    entry->m_item_ids = {Data::ItemId::AnalysisParameter};
    entry->m_action = scopeSectionAnalysisParameterChange;
    return profile;
}

void VxScopeSection::StateEntry(StateId state, EventPtr /*event*/)
{
    switch (state)
    {
        case StateId::DiscLayout:
            // Settings messages that came while the project data was busy (a load) were skipped: catch up.
            m_scope_gl_component.getColourMap().generateMaps();
            m_scope_gl_component.update(currentParameter());
            m_scope_gl_component.setGrooveWarningVisible(grooveNeedsUpdate());
            break;
        // These states need no work, but they are listed so that they do not reach the assertion
        // below.
        case StateId::ProjectProcessing:
        case StateId::GrooveProcessing:
        case StateId::TracksProcessing: break;
        // The negated string literal is always false, so the assertion fires for a state this
        // switch does not list, with the text as its message.
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxScopeSection::StateExit(StateId /*state*/, EventPtr /*event*/)
{
}

void VxScopeSection::toggleOverlay(VxCommandIdentifier command, const juce::Component& overlay,
                                   const std::function<void(bool)>& show, const std::function<void(bool)>& store)
{
    // The new state is the opposite of the command's tick, not of the overlay's visibility. A
    // command that cannot be found counts as unticked, so the overlay is then shown.
    const auto current = m_command_handler->getCommand(command);
    const bool visible = !(current != nullptr && current->isTicked());
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
    {
        // Overlay, setting and tick stay together: nothing changes, the tick is brought back to what the view
        // really shows, and the user is told.
        postScopeCommandTicked(command, overlay.isVisible());
        VxProjectBusyNotice::show();
        return;
    }
    // Runs while the write lock is held: the store callbacks open a write access of their own,
    // which this thread asks for when it already holds the data. Trying the lock first is what
    // keeps that access from waiting for another thread.
    store(visible);
    // Released before the view changes, so that showing the overlay and posting the tick do not
    // keep the project data locked.
    lock.unlock();
    show(visible);
    postScopeCommandTicked(command, visible);
}

// In spite of its name this toggles the details overlay, with the tick of
// AnalysisToggleScopeDetails and the matching setting.
void VxScopeSection::handleCommandAnalysisParameterWindow()
{
    toggleOverlay(
        AnalysisToggleScopeDetails, m_scope_gl_component.getDetails(),
        [this](bool show) { m_scope_gl_component.setDetailsVisible(show); },
        [](bool show) {
            // The setting is written with a notification, so other listeners learn of the change
            // too.
            ProjectHandling::VxProjectDataAccess access(ProjectHandling::AccessType::Write);
            access.getApplicationSettings().m_general.m_scope_view_show_details.set(
                show, Ostrel::Typewrapper::NotificationOptions::SendNotification, ScopeChangeOrigin::Setter);
        });
}

void VxScopeSection::handleCommandAnalysisToggleScopeLegend()
{
    toggleOverlay(
        AnalysisToggleScopeLegend, m_scope_gl_component.getLegend(),
        [this](bool show) { m_scope_gl_component.setLegendVisible(show); },
        [](bool show) {
            ProjectHandling::VxProjectDataAccess access(ProjectHandling::AccessType::Write);
            access.getApplicationSettings().m_general.m_scope_view_show_legend.set(
                show, Ostrel::Typewrapper::NotificationOptions::SendNotification, ScopeChangeOrigin::Setter);
        });
}

// Same path as the other two overlays. The ruler's visibility serves as the fallback for the tick
// when the project is busy.
void VxScopeSection::handleCommandAnalysisToggleScopeRuler()
{
    toggleOverlay(
        AnalysisToggleScopeRuler, m_scope_gl_component.getRuler(),
        [this](bool show) { m_scope_gl_component.setRulerVisible(show); },
        [](bool show) {
            ProjectHandling::VxProjectDataAccess access(ProjectHandling::AccessType::Write);
            access.getApplicationSettings().m_general.m_scope_view_show_ruler.set(
                show, Ostrel::Typewrapper::NotificationOptions::SendNotification, ScopeChangeOrigin::Setter);
        });
}

void VxScopeSection::handleCommandAnalysisToggleScopeZoom()
{
    int next = 200;
    {
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        // Write access covers both the reading of the old factor and the storing of the new one,
        // so no other writer can get in between. When it is refused, setting and view both keep
        // the old zoom.
        if (!lock.tryLock(ProjectHandling::AccessType::Write))
        {
            VxProjectBusyNotice::show();
            return;
        }
        auto& zoom = lock.getAccess().getApplicationSettings().m_general.m_scope_view_ruler_zoom_factor;
        next = scopeNextZoomFactor(zoom.get());
        zoom.set(next, Ostrel::Typewrapper::NotificationOptions::SendNotification, ScopeChangeOrigin::Setter);
    }
    // The view gets the value just stored, after the lock is gone: a stored 100 gives 200 here,
    // and the next call gives 50.
    m_scope_gl_component.setZoomFactor(static_cast<float>(next));
    m_scope_gl_component.update(currentParameter());
}

void VxScopeSection::handleCommandAnalysisCenterScopeRuler()
{
    m_scope_gl_component.centreRuler();
}

void VxScopeSection::paint(juce::Graphics& g)
{
    g.fillAll(m_style->getColour(Style::VxColourId::SectionBackground));
}

void VxScopeSection::focusOfChildComponentChanged(FocusChangeType /*cause*/)
{
    // The argument includes child components, so the scope keeps its focused look when the focus
    // moves between the section and one of its buttons.
    m_scope_gl_component.setHasFocus(hasKeyboardFocus(true));
    m_scope_gl_component.repaint();
    repaint();
}

void VxScopeSection::resized()
{
    const float rowHeight = m_style->getDimension(Style::VxDimensionId::RowHeight);
    const float smallSpacing = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const float spacing = m_style->getDimension(Style::VxDimensionId::Spacing);
    m_title_label.setSize(getWidth(), static_cast<int>(m_title_label.getFont().getHeight()));
    VxLayout::relative(this, m_title_label, AlignTopEdge | AlignLeftEdge, 0.0f, 0.0f);
    const auto buttonSize = static_cast<int>(rowHeight);
    m_legend_button.setSize(buttonSize, buttonSize);
    // The buttons form a chain from the right edge leftwards: legend, details, ruler, zoom. Each
    // one takes its size and place from the one before, so the order of these calls matters.
    VxLayout::relative(m_title_label, m_legend_button, AlignRightEdge | CenterVertically, 0.0f, 0.0f);
    VxLayout::relative(m_legend_button, m_details_button, AttachLeft | EqualSize | AlignTopEdge, smallSpacing, 0.0f);
    VxLayout::relative(m_details_button, m_ruler_button, AttachLeft | EqualSize | AlignTopEdge, smallSpacing, 0.0f);
    VxLayout::relative(m_ruler_button, m_zoom_button, AttachLeft | EqualSize | AlignTopEdge, smallSpacing, 0.0f);
    // The first call sets the top edge below the title row; the second stretches the view to the
    // section's left, right and bottom edges. The title therefore has to be placed before.
    VxLayout::relative(m_title_label, m_scope_gl_component, AttachBelow, spacing, 0.0f);
    VxLayout::relative(this, m_scope_gl_component, Stretch | AlignLeftEdge | AlignRightEdge | AlignBottomEdge, 0.0f,
                       0.0f);
}
} // namespace VX::UI

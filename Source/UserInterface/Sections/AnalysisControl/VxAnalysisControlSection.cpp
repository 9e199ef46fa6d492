/*
 * Lets the user pick the analysed parameter with a group of four buttons and marks each with the
 * kinds of issue the current side has for it. The constructor ties each button to a command and
 * posts the initial ticks from the parameter in the project state; clicks then go through the
 * command handler. Entering the disc layout state calls updateButtons(), which tallies all issues
 * in one read of the project data and then sets the indicators.
 */
#include "UserInterface/Sections/AnalysisControl/VxAnalysisControlSection.h"

#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxTryReadProjectData.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::UI
{
namespace
{
// JUCE treats sibling buttons with the same non-zero group id as exclusive: switching one on
// switches the others off.
constexpr int analysisModeRadioGroup = 30;

// Tally for one parameter. The indicators only need to know whether each number is above zero.
struct AnalysisIssueCounts
{
    int warnings = 0;
    int errors = 0;
};
} // namespace

VxAnalysisControlSection::VxAnalysisControlSection()
{
    setName("VxAnalysisControlSection");
    m_command_handler = InterfaceManager::getTypedInterface<VxICommandHandler>();

    // The tick shows the parameter the project state holds, which the legend, the record colouring and the
    // issue list follow too.
    const auto shown = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>()->getAnalysisParameter();

    // One row per button, so that image, command and parameter stay paired. The button is held by
    // reference, because the loop configures the members themselves.
    struct ButtonSetup
    {
        VxAnalysisModeButton& button;
        Style::VxDrawableId drawable;
        int inset;
        VxCommandIdentifier command;
        Data::VxAnalysisParameter parameter;
    };
    const ButtonSetup setups[] = {
        {m_velocity_button, Style::VxDrawableId::Velocity, 2, AnalysisShowStylusVelocity,
         Data::VxAnalysisParameter::Velocity},
        {m_width_button, Style::VxDrawableId::Width, 3, AnalysisShowGrooveWidth, Data::VxAnalysisParameter::Width},
        {m_depth_button, Style::VxDrawableId::Depth, 3, AnalysisShowGrooveDepth, Data::VxAnalysisParameter::Depth},
        {m_land_button, Style::VxDrawableId::Land, 3, AnalysisShowLand, Data::VxAnalysisParameter::Land},
    };
    for (const auto& setup : setups)
    {
        addAndMakeVisible(setup.button);
        setup.button.setRadioGroupId(analysisModeRadioGroup);
        setup.button.setImages(m_style->getDrawable(setup.drawable).get(), setup.inset);
        m_command_handler->attachCommandToButton(setup.button, setup.command);
        // A message goes out for every command, not just the shown one, so that the three others
        // are explicitly unticked.
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageChangeCommandTicked>(
            setup.command, setup.parameter == shown));
    }
}

VxAnalysisControlSection::~VxAnalysisControlSection() = default;

// The pointers refer to members and are valid only as long as the section lives.
std::array<VxAnalysisModeButton*, 4> VxAnalysisControlSection::getButtons()
{
    return {&m_velocity_button, &m_width_button, &m_depth_button, &m_land_button};
}

// Works in two steps: count inside the read, then touch the buttons. A failed read returns between
// them, so the old indicators are not overwritten with zeros.
void VxAnalysisControlSection::updateButtons()
{
    using Data::VxAnalysisParameter;
    // Indexed by the parameter's value: Width, Depth, Land, Velocity.
    std::array<AnalysisIssueCounts, 4> counts{};
    const bool read = tryReadProjectData([&counts](const ProjectHandling::VxProjectDataAccess& access) {
        const auto issues = access.getCurrentSide().getIssueContainer().getAllIssues(
            Data::VxIssueSorting::Timestamp, Data::VxIssueFilter::WarningsAndErrors);
        for (const auto& issue : issues)
        {
            const auto parameter = issue.m_analysis_parameter.get();
            // The value serves as an array index below, so anything but the four known parameters
            // has to be skipped before the lookup. The continue does that even where the assertion
            // is compiled out.
            if (parameter != VxAnalysisParameter::Width && parameter != VxAnalysisParameter::Depth
                && parameter != VxAnalysisParameter::Land && parameter != VxAnalysisParameter::Velocity)
            {
                VX_ASSERT(!"Unknown Issue::Parameter");
                continue;
            }
            auto& count = counts[static_cast<size_t>(parameter)];
            switch (issue.m_issue_level.get())
            {
                case Data::VxIssueLevel::Warning: ++count.warnings; break;
                case Data::VxIssueLevel::Error: ++count.errors; break;
                default: VX_ASSERT(!"Unknown Issue::Level"); break;
            }
        }
    });
    if (!read)
        return;

    // Sets both indicators each time, which also clears old ones: two width warnings and no width
    // error give the width button a warning mark and take away an earlier error mark.
    auto indicate = [&counts](VxAnalysisModeButton& button, VxAnalysisParameter parameter) {
        const auto& count = counts[static_cast<size_t>(parameter)];
        button.setIssueIndicators(count.warnings > 0, count.errors > 0);
    };
    indicate(m_velocity_button, VxAnalysisParameter::Velocity);
    indicate(m_width_button, VxAnalysisParameter::Width);
    indicate(m_depth_button, VxAnalysisParameter::Depth);
    indicate(m_land_button, VxAnalysisParameter::Land);
}

// Indicators are refreshed on entering the disc layout state; during the processing states they
// stay as they were.
void VxAnalysisControlSection::StateEntry(StateId state, EventPtr /*event*/)
{
    switch (state)
    {
        case StateId::DiscLayout: updateButtons(); break;
        case StateId::ProjectProcessing:
        case StateId::GrooveProcessing:
        case StateId::TracksProcessing: break;
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxAnalysisControlSection::StateExit(StateId /*state*/, EventPtr /*event*/)
{
}

void VxAnalysisControlSection::resized()
{
    // The depth button anchors the row, so it is sized and placed first. The others copy its size
    // and attach to a neighbour, which makes the row 4 * 60 = 240 pixels wide; velocity hangs on
    // width and must come after it.
    const float b = m_style->getDimension(Style::VxDimensionId::RowHeight);
    m_depth_button.setSize(60, static_cast<int>(b));
    VxLayout::relative(this, m_depth_button, CenterHorizontally | CenterVertically, 45.0f, 0.0f);
    VxLayout::relative(m_depth_button, m_land_button, AttachRight | EqualSize | CenterVertically, 0.0f, 0.0f);
    VxLayout::relative(m_depth_button, m_width_button, AttachLeft | EqualSize | CenterVertically, 0.0f, 0.0f);
    VxLayout::relative(m_width_button, m_velocity_button, AttachLeft | EqualSize | CenterVertically, 0.0f, 0.0f);
}

// The buttons paint themselves, so the section adds nothing of its own.
void VxAnalysisControlSection::paint(juce::Graphics& /*g*/)
{
}
} // namespace VX::UI

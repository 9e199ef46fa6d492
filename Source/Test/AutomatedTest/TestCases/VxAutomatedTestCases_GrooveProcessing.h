#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/Utilities/VxTestingDataFiles.h"
#include "UserInterface/Command/VxCommandIdentifier.h"

#include <array>

namespace VX::Test::AutomatedTest
{
// The group of the groove-processing test cases: for each data set the groove is cancelled once, then
// generated, the analysis display is walked through its views and scope switches, and the project is saved.
class VxAutomatedTestCases_GrooveProcessing : public VxAutomatedTestCasesBase
{
public:
    // The analysis commands run after the groove is generated, in this order.
    static constexpr std::array<UI::VxCommandIdentifier, 15> analysisCommands{
        UI::VxCommandIdentifier::AnalysisShowGrooveView,     UI::VxCommandIdentifier::AnalysisShowGrooveWidth,
        UI::VxCommandIdentifier::AnalysisShowGrooveDepth,    UI::VxCommandIdentifier::AnalysisShowLand,
        UI::VxCommandIdentifier::AnalysisShowStylusVelocity, UI::VxCommandIdentifier::AnalysisShowScopeView,
        UI::VxCommandIdentifier::AnalysisToggleScopeZoom,    UI::VxCommandIdentifier::AnalysisToggleScopeRuler,
        UI::VxCommandIdentifier::AnalysisCenterScopeRuler,   UI::VxCommandIdentifier::AnalysisToggleScopeDetails,
        UI::VxCommandIdentifier::AnalysisToggleScopeLegend,  UI::VxCommandIdentifier::AnalysisToggleScopeZoom,
        UI::VxCommandIdentifier::AnalysisToggleScopeZoom,    UI::VxCommandIdentifier::AnalysisToggleScopeZoom,
        UI::VxCommandIdentifier::AnalysisShowGrooveView};
    // The time each analysis command is given to run on the message thread.
    static constexpr int analysisCommandPauseMs = 1000;

    VxAutomatedTestCases_GrooveProcessing();
    ~VxAutomatedTestCases_GrooveProcessing() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    void testGrooveGeneration(Util::VxTestingDataFiles data);
};
} // namespace VX::Test::AutomatedTest

#pragma once

#include "UserInterface/Controls/VxToggleButton.h"
#include "UserInterface/VxUIComponent.h"
#include "UserInterface/Windows/TestDialog/OptionListBoxModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VX::Test::AutomatedTest
{
struct VxTestExecutionParameters;
}

namespace VX::UI
{
// The developer's dialog that starts an automated test run: a test suite or a free choice of test-case groups,
// the test data sets, the processor restriction and the run options. "Start" logs the choices, posts RunTest
// with them and closes the window with 1. The texts are fixed English strings. Message thread only.
class VxTestDialog : public juce::Component, public VxUIComponent
{
public:
    // The cores box offers 1 to the number of logical processors of this machine.
    VxTestDialog();
    // The cores box offers 1 to the given number.
    explicit VxTestDialog(int logicalProcessors);
    ~VxTestDialog() override;

    void resized() override;

    // Gives the button its text, radio group and state and a click callback that runs the function (inside the
    // error handler's scope) and lays the dialog out again; adds it as a visible child.
    void createToggleButton(juce::ToggleButton& button, juce::StringRef text, int radioGroupId, bool initialState,
                            std::function<void(juce::ToggleButton&)> onClick);

    // Reads the choices into new run parameters, posts RunTest with them and closes the dialog; a choice without
    // test data, or a number of busy threads that is not a number, is refused with a message box instead.
    void startTest();

    // Ticks the data set of the chosen test suite and unticks every other.
    void onTestTypeChanged();

    // Writes the run's settings, its test cases and the names of its data sets to the log, one line each.
    static void logTestSettings(const Test::AutomatedTest::VxTestExecutionParameters& parameters,
                                const juce::StringArray& dataSetNames);

    // The row of the data-set list that each test suite preselects.
    static constexpr int functionalityTestDataSetRow = 10;
    static constexpr int allTestsDataSetRow = 0;

    juce::ComboBox& getTestTypeBox() { return m_test_type_box; }
    juce::ComboBox& getCoresBox() { return m_cores_box; }
    juce::ToggleButton& getPreconfiguredButton() { return m_preconfigured_button; }
    juce::ToggleButton& getUserSelectButton() { return m_user_select_button; }
    juce::ToggleButton& getTestSuiteButton() { return m_test_suite_button; }
    juce::ToggleButton& getTestCasesButton() { return m_test_cases_button; }
    VxToggleButton& getLoopModeToggle() { return m_loop_mode_toggle; }
    VxToggleButton& getShowInteractionToggle() { return m_show_interaction_toggle; }
    VxToggleButton& getDebugErrorTextsToggle() { return m_debug_error_texts_toggle; }
    VxToggleButton& getRestrictCoresToggle() { return m_restrict_cores_toggle; }
    VxToggleButton& getBusyThreadsToggle() { return m_busy_threads_toggle; }
    VxToggleButton& getShowProgressToggle() { return m_show_progress_toggle; }
    VxToggleButton& getDebugBreakToggle() { return m_debug_break_toggle; }
    juce::TextButton& getSelectAllButton() { return m_select_all_button; }
    juce::TextButton& getClearAllButton() { return m_clear_all_button; }
    juce::ListBox& getTestCaseList() { return m_test_case_list; }
    OptionListBoxModel& getTestCaseModel() { return m_test_case_model; }
    juce::ListBox& getDataSetList() { return m_data_set_list; }
    OptionListBoxModel& getDataSetModel() { return m_data_set_model; }
    juce::Label& getBusyThreadsField() { return m_busy_threads_field; }
    juce::Label& getFileField() { return m_file_field; }
    juce::TextButton& getStartButton() { return *m_start_button; }
    juce::GroupComponent& getTestProgramGroup() { return m_test_program_group; }
    juce::GroupComponent& getCpuControlGroup() { return m_cpu_control_group; }
    juce::GroupComponent& getTestDataGroup() { return m_test_data_group; }

private:
    void buildLists();
    void buildOptionToggles();
    void buildButtons();
    void buildFields(int logicalProcessors);
    void wireCallbacks();
    void layOutTestProgram();
    void layOutTestData();
    void layOutCpuControl();
    void layOutOptions();
    void setAllDataSets(bool ticked);
    void closeDialog(int result);

    juce::ComboBox m_test_type_box;
    juce::ComboBox m_cores_box;
    juce::GroupComponent m_test_program_group;
    juce::GroupComponent m_cpu_control_group;
    juce::GroupComponent m_test_data_group;
    juce::ToggleButton m_preconfigured_button;
    juce::ToggleButton m_user_select_button;
    juce::ToggleButton m_test_suite_button;
    juce::ToggleButton m_test_cases_button;
    VxToggleButton m_loop_mode_toggle;
    VxToggleButton m_show_interaction_toggle;
    VxToggleButton m_debug_error_texts_toggle;
    VxToggleButton m_restrict_cores_toggle;
    VxToggleButton m_busy_threads_toggle;
    VxToggleButton m_show_progress_toggle;
    VxToggleButton m_debug_break_toggle;
    juce::TextButton m_select_all_button;
    juce::TextButton m_clear_all_button;
    juce::ListBox m_test_case_list;
    OptionListBoxModel m_test_case_model;
    juce::ListBox m_data_set_list;
    OptionListBoxModel m_data_set_model;
    juce::Label m_busy_threads_field;
    juce::Label m_file_field;
    std::unique_ptr<juce::TextButton> m_start_button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTestDialog)
};
} // namespace VX::UI

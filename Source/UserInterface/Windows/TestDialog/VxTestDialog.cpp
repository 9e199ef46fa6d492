/*
 * Lets the user choose a test program, test data and processor options, and turns the choice into
 * one VxTestExecutionParameters object posted as a VxMessageRunTest message. The constructor fills
 * the controls and wires the remaining callbacks last; ticks pass through the list items into the
 * two OptionListBoxModel objects, whose flags startTest reads back by row. Row numbers tie the
 * parts together: a test case row is cast to TestCasesId and a data set row indexes musicList, so
 * the option texts must keep that order. resized places the controls as a chain, which fixes the
 * order of the layOut calls.
 */
#include "UserInterface/Windows/TestDialog/VxTestDialog.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Test/AutomatedTest/VxTestCasesId.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Utilities/VxTestingCpuUtil.h"
#include "Test/Utilities/VxTestingDataSets.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Controls/VxDefaultButtonKey.h"
#include "UserInterface/Controls/VxPendingEdits.h"
#include "Utilities/VxAssertUtils.h"
#include "Util/StringConcatCustom.h"

#include <fmt/format.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace VX::UI
{
namespace
{
using Test::AutomatedTest::TestCasesId;
using Test::AutomatedTest::TestType;
using Test::AutomatedTest::VxTestExecutionParameters;

// Radio buttons exclude each other among siblings with the same group number. Two numbers keep the
// choice of suite or cases independent of the choice of data source.
constexpr int testDialogSuiteRadioGroup = 1;
constexpr int testDialogDataRadioGroup = 2;
constexpr int testDialogListRowHeight = 24;
// startTest casts the selected id of the box straight to TestType, so these ids have to agree with
// that enumeration. They must also not be 0, which a ComboBox uses for "nothing selected".
constexpr int testDialogFunctionalityId = 1;
constexpr int testDialogAllTestsId = 2;
constexpr int testDialogPreselectedCores = 2;
// The last id offered, inclusive: the list runs from 0 up to and including Custom.
constexpr int testDialogLastOfferedTestCases = static_cast<int>(TestCasesId::Custom);

void logTestDialogLine(const std::string& text)
{
    Ostrel::Lib::Util::StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelDebug, VxLogCategory::Test, line);
}

std::string testDialogFlag(bool flag)
{
    return flag ? "1" : "0";
}

// Without an active user interaction no message appears, but startTest returns all the same and
// the dialog stays open.
void showTestDialogRefusal(const juce::String& message)
{
    if (auto interaction = VxUserInteraction::getActiveUserInteraction())
        interaction->showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Error", message, {});
}

// The decimal number at the start of the text (after blanks; what follows it is ignored); none when the text
// does not start with one or it lies outside the integer range.
std::optional<int> readTestDialogNumber(const juce::String& text)
{
    // "8 threads" gives 8. An empty field makes stoi throw invalid_argument and 99999999999 makes
    // it throw out_of_range; both end as nullopt, so startTest can refuse with a message instead
    // of passing an exception on.
    try
    {
        return std::stoi(text.toStdString());
    }
    catch (const std::invalid_argument&)
    {
    }
    catch (const std::out_of_range&)
    {
    }
    return std::nullopt;
}

// Row and id are the same number: id 0 becomes row 0, id 5 becomes row 5. startTest casts the row
// back to the id, so leaving one out here would shift the meaning of the rows after it.
juce::StringArray testCaseOptionTexts()
{
    juce::StringArray texts;
    for (int id = 0; id <= testDialogLastOfferedTestCases; ++id)
        texts.add(Test::AutomatedTest::getTestCasesIdName(static_cast<TestCasesId>(id)));
    return texts;
}

// Keeps the order of musicList, because startTest fetches the set by its row. A set titled "Demo"
// with 12 file paths reads "Demo / 12".
juce::StringArray dataSetOptionTexts()
{
    juce::StringArray texts;
    for (const auto& set : Test::Util::TestData::musicList)
        texts.add(juce::String(set.m_title) + " / " + juce::String(static_cast<int>(set.getFilePaths().size())));
    return texts;
}

// Texts and focus callback go into the model before the list box gets it: an item copies
// m_on_focus when it is built, so a callback set later would not reach rows that already exist.
void prepareTestDialogList(juce::ListBox& list, OptionListBoxModel& model, const juce::StringArray& texts,
                           std::function<void()> onFocus)
{
    model.setOptions(texts);
    model.m_on_focus = std::move(onFocus);
    list.setModel(&model);
    list.setRowHeight(testDialogListRowHeight);
    // Bars appear when the content needs them; the last two flags rule out scrolling along an axis
    // whose bar is not shown.
    list.getViewport()->setScrollBarsShown(true, true, false, false);
}

void prepareTestDialogField(juce::Label& field, const juce::String& text)
{
    // One click opens the editor, a double click is not needed, and text typed so far is kept when
    // the field loses the focus.
    field.setEditable(true, false, false);
    field.setColour(juce::Label::backgroundColourId, juce::Colours::black);
    field.setText(text, juce::dontSendNotification);
}
} // namespace

VxTestDialog::VxTestDialog() : VxTestDialog(Test::Util::VxTestingCpuUtil::getNumLogicalProcessors()) {}

// Takes the processor count as a number, which sets both the range of the cores box and the
// initial number of busy threads.
VxTestDialog::VxTestDialog(int logicalProcessors)
    : m_loop_mode_toggle("Run in loop"),
      m_show_interaction_toggle("Show user interaction windows"),
      m_debug_error_texts_toggle("Use debug error texts"),
      m_restrict_cores_toggle("Restrict cores"),
      m_busy_threads_toggle("Use busy threads"),
      m_show_progress_toggle("Show progress bar"),
      m_debug_break_toggle("Debug break"),
      m_start_button(std::make_unique<juce::TextButton>("Start"))
{
    setName("VxTestDialog");
    m_test_type_box.addItem("Functionality / quick test", testDialogFunctionalityId);
    m_test_type_box.addItem("All tests", testDialogAllTestsId);
    // The notification is delivered later from the message loop. By then wireCallbacks has set
    // onChange, so onTestTypeChanged runs for this first selection too.
    m_test_type_box.setSelectedId(testDialogFunctionalityId, juce::sendNotificationAsync);
    addAndMakeVisible(m_test_type_box);

    // The item id is the number of cores itself, so startTest can use getSelectedId without a
    // lookup: the entry "4" has id 4. Counting from 1 also avoids the id 0.
    for (int cores = 1; cores <= logicalProcessors; ++cores)
        m_cores_box.addItem(juce::String(cores), cores);
    // Delivered late like the selection above, so the onChange set in wireCallbacks also switches
    // "Restrict cores" on shortly after construction.
    m_cores_box.setSelectedId(testDialogPreselectedCores, juce::sendNotificationAsync);
    addAndMakeVisible(m_cores_box);

    m_test_program_group.setText("Test program");
    m_cpu_control_group.setText("Cpu control");
    m_test_data_group.setText("Test data");
    addAndMakeVisible(m_test_program_group);
    addAndMakeVisible(m_cpu_control_group);
    addAndMakeVisible(m_test_data_group);

    // createToggleButton calls its callback without testing it, and an empty std::function would
    // throw, so buttons with no action of their own get this one.
    const auto nothing = [](juce::ToggleButton&) {};
    createToggleButton(m_preconfigured_button, "Preconfigured", testDialogDataRadioGroup, true, nothing);
    createToggleButton(m_user_select_button, "User select (juce::File(s) or Folder)", testDialogDataRadioGroup, false,
                       nothing);
    createToggleButton(m_test_suite_button, "Test suite", testDialogSuiteRadioGroup, true, nothing);
    createToggleButton(m_test_cases_button, "Test case(s)", testDialogSuiteRadioGroup, false, nothing);

    buildOptionToggles();
    buildButtons();
    buildLists();
    buildFields(logicalProcessors);
    wireCallbacks();
}

VxTestDialog::~VxTestDialog()
{
    // A toggle that loses the keyboard focus while the lists go may hand it to another: nothing of this dialog
    // is asked any more.
    for (auto* model : {&m_test_case_model, &m_data_set_model})
    {
        // Both copies have to go: the model's, which new items would take over, and the one
        // already held by the button of each existing item.
        model->m_on_focus = nullptr;
        model->forEachItem([](OptionListBoxItem* item) { item->getButton().m_on_focus = nullptr; });
    }
}

void VxTestDialog::buildOptionToggles()
{
    // Changes the component name; the text on the toggle stays "Restrict cores".
    m_restrict_cores_toggle.setName("Restrict max. cores");
    // These two options start switched on; the other toggles keep the default, which is off.
    m_debug_error_texts_toggle.setToggleState(true, juce::dontSendNotification);
    m_debug_break_toggle.setToggleState(true, juce::dontSendNotification);
    for (auto* toggle : {&m_loop_mode_toggle, &m_show_interaction_toggle, &m_debug_error_texts_toggle,
                         &m_restrict_cores_toggle, &m_busy_threads_toggle, &m_show_progress_toggle,
                         &m_debug_break_toggle})
        addAndMakeVisible(*toggle);
}

void VxTestDialog::buildButtons()
{
    m_select_all_button.setButtonText("Select all");
    m_clear_all_button.setButtonText("Clear all");
    addAndMakeVisible(m_select_all_button);
    addAndMakeVisible(m_clear_all_button);
}

void VxTestDialog::buildLists()
{
    // Working in a list selects the radio button it belongs to. Focus on a test case row turns
    // "Test case(s)" on and, through the radio group, "Test suite" off, so startTest follows the
    // list used last. The change is silent, so the button's onClick does not run.
    prepareTestDialogList(m_test_case_list, m_test_case_model, testCaseOptionTexts(),
                          [this] { m_test_cases_button.setToggleState(true, juce::dontSendNotification); });
    prepareTestDialogList(m_data_set_list, m_data_set_model, dataSetOptionTexts(),
                          [this] { m_preconfigured_button.setToggleState(true, juce::dontSendNotification); });
    addAndMakeVisible(m_test_case_list);
    addAndMakeVisible(m_data_set_list);
}

void VxTestDialog::buildFields(int logicalProcessors)
{
    // Starts with one busy thread per logical processor; the number is passed on as a setting of
    // its own beside the toggle.
    prepareTestDialogField(m_busy_threads_field, juce::String(logicalProcessors));
    prepareTestDialogField(m_file_field, {});
    addAndMakeVisible(m_busy_threads_field);
    addAndMakeVisible(m_file_field);
    VxDefaultButtonKey::makeDefault(*m_start_button);
    addAndMakeVisible(*m_start_button);
}

void VxTestDialog::wireCallbacks()
{
    using ErrorHandling::VxTryCatchWrappedCallable;
    m_test_type_box.onChange = VxTryCatchWrappedCallable([this] { onTestTypeChanged(); });
    // Picking a number of cores implies that the user wants the limit, so the toggle is switched
    // on along with it.
    m_cores_box.onChange = VxTryCatchWrappedCallable(
        [this] { m_restrict_cores_toggle.setToggleState(true, juce::dontSendNotification); });
    m_select_all_button.onClick = VxTryCatchWrappedCallable([this] { setAllDataSets(true); });
    m_clear_all_button.onClick = VxTryCatchWrappedCallable([this] { setAllDataSets(false); });
    VxPendingEdits::setClickAction(*m_start_button, *this, [this] { startTest(); });
}

// The group number is set before the state, so a button that starts switched on does so as a
// member of its group. The click handler refers to the button by reference, which holds because
// the button itself owns the handler.
void VxTestDialog::createToggleButton(juce::ToggleButton& button, juce::StringRef text, int radioGroupId,
                                      bool initialState, std::function<void(juce::ToggleButton&)> onClick)
{
    button.setButtonText(text);
    button.setRadioGroupId(radioGroupId);
    button.setToggleState(initialState, juce::dontSendNotification);
    button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this, &button, onClick = std::move(onClick)] {
        onClick(button);
        // Lays the whole dialog out again after the button's own action has run.
        resized();
    });
    addAndMakeVisible(button);
}

// setSelected reports back through m_on_toggle, so the model's flags, which startTest reads,
// change together with the visible ticks.
void VxTestDialog::setAllDataSets(bool ticked)
{
    m_data_set_model.forEachItem([ticked](OptionListBoxItem* item) { item->setSelected(ticked); });
}

// Ticks the data set row that belongs to the chosen test type and unticks the others it visits.
// Any other id gives -1, which equals no option row since those count from 0, so nothing is left
// ticked among them.
void VxTestDialog::onTestTypeChanged()
{
    const int id = m_test_type_box.getSelectedId();
    const int chosenRow = id == testDialogFunctionalityId ? functionalityTestDataSetRow
                          : id == testDialogAllTestsId    ? allTestsDataSetRow
                                                          : -1;
    m_data_set_model.forEachItem(
        [chosenRow](OptionListBoxItem* item) { item->setSelected(item->getRow() == chosenRow); });
}

// Collects the settings, checks them and then posts them. Both refusals return before the log and
// the message, so a refused start leaves the dialog open with the user's input intact.
void VxTestDialog::startTest()
{
    std::shared_ptr<VxTestExecutionParameters> parameters;
    if (m_test_suite_button.getToggleState())
        parameters = std::make_shared<VxTestExecutionParameters>(static_cast<TestType>(m_test_type_box.getSelectedId()));
    else
    {
        // A custom test names its cases one by one: with rows 0 and 3 ticked, m_test_cases becomes
        // the ids 0 and 3, in row order.
        parameters = std::make_shared<VxTestExecutionParameters>(TestType::CustomTest);
        const auto ticked = m_test_case_model.getOptionStates();
        for (int row = 0; row < ticked.size(); ++row)
            if (ticked[row])
                parameters->m_test_cases.push_back(static_cast<TestCasesId>(row));
    }

    // Read whether or not "Use busy threads" is on, so text without a leading number stops the
    // start in either case.
    const auto busyThreads = readTestDialogNumber(m_busy_threads_field.getText());
    if (!busyThreads)
    {
        showTestDialogRefusal("The number of busy threads is not a whole number.");
        return;
    }
    parameters->m_loop_mode = m_loop_mode_toggle.getToggleState();
    parameters->m_show_progress_bar = m_show_progress_toggle.getToggleState();
    parameters->m_show_user_interaction_windows = m_show_interaction_toggle.getToggleState();
    parameters->m_use_debug_error_texts = m_debug_error_texts_toggle.getToggleState();
    parameters->m_restrict_max_cores = m_restrict_cores_toggle.getToggleState();
    parameters->m_number_of_max_cores = m_cores_box.getSelectedId();
    parameters->m_use_busy_threads = m_busy_threads_toggle.getToggleState();
    parameters->m_number_of_busy_threads = *busyThreads;
    parameters->m_watchdog_enabled = false;
    parameters->m_debug_break = m_debug_break_toggle.getToggleState();

    // Starting from an empty list makes the check further down depend on the ticked rows alone,
    // not on sets the parameters may already hold.
    parameters->m_test_data_sets.clear();
    juce::StringArray names;
    if (m_preconfigured_button.getToggleState())
    {
        const auto ticked = m_data_set_model.getOptionStates();
        const auto& sets = Test::Util::TestData::musicList;
        // The row is used as an index into musicList, so the loop is bounded by both the flags and
        // the sets. Name and set are added in the same step, which keeps the logged names in line
        // with the sets sent.
        for (int row = 0; row < ticked.size() && row < static_cast<int>(sets.size()); ++row)
            if (ticked[row])
            {
                names.add(m_data_set_model.getOptionText(row));
                parameters->m_test_data_sets.push_back(sets[static_cast<std::size_t>(row)]);
            }
    }
    else if (m_user_select_button.getToggleState())
        VX_ASSERT(!"Not yet implemented");

    if (parameters->m_test_data_sets.empty())
    {
        showTestDialogRefusal("No test data selected. Select at least one.");
        return;
    }
    // The log has to come first: posting moves the shared pointer into the message, and parameters
    // is null afterwards.
    logTestSettings(*parameters, names);
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageRunTest>(std::move(parameters)));
    closeDialog(1);
}

// The set names come in separately because they are the list's texts, with the file count, rather
// than something read from the parameters.
void VxTestDialog::logTestSettings(const VxTestExecutionParameters& parameters, const juce::StringArray& dataSetNames)
{
    // Pads the label to 30 characters, left-aligned, so the colons line up: "Loop Mode" has 9
    // characters and gets 21 blanks. Flags are written as 1 or 0.
    const auto field = [](const char* label, const std::string& value) {
        logTestDialogLine(fmt::format("   {:<30} : {}", label, value));
    };
    logTestDialogLine("Test Dialog settings:");
    field("Test type", Test::AutomatedTest::getTestTypeName(parameters.m_test_type));
    field("Show progress bar", testDialogFlag(parameters.m_show_progress_bar));
    field("Loop Mode", testDialogFlag(parameters.m_loop_mode));
    field("Show interaction window", testDialogFlag(parameters.m_show_user_interaction_windows));
    field("Show debug error text", testDialogFlag(parameters.m_use_debug_error_texts));
    field("Restrict max cores", testDialogFlag(parameters.m_restrict_max_cores));
    field("Num max cores", std::to_string(parameters.m_number_of_max_cores));
    field("Use busy threads", testDialogFlag(parameters.m_use_busy_threads));
    field("Num busy threads", std::to_string(parameters.m_number_of_busy_threads));
    field("Watchdog enabled", testDialogFlag(parameters.m_watchdog_enabled));
    logTestDialogLine("   Test cases:");
    for (const auto id : parameters.m_test_cases)
        logTestDialogLine("      " + Test::AutomatedTest::getTestCasesIdName(id));
    logTestDialogLine("   Test audio sets:");
    for (const auto& name : dataSetNames)
        logTestDialogLine("      " + name.toStdString());
}

// The result goes to whoever waits for the modal window; startTest passes 1. Outside a
// DialogWindow there is nothing to end and the call does nothing.
void VxTestDialog::closeDialog(int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}
} // namespace VX::UI

namespace VX::UI
{
// The order matters because later steps anchor on controls placed by earlier ones: test data and
// processor group hang on the test program group, and the options hang on the busy threads toggle
// and the user select button. Changing the order would anchor them on outdated positions.
void VxTestDialog::resized()
{
    layOutTestProgram();
    layOutTestData();
    layOutCpuControl();
    layOutOptions();
    m_start_button->setSize(200, 40);
    VxLayout::relative(this, *m_start_button, AlignBottomEdge | CenterHorizontally, 0.0f, 40.0f);
}

// First link of the chain: its group is placed against the dialog itself, and its controls follow
// one below the other.
void VxTestDialog::layOutTestProgram()
{
    const float outer = m_style->getDimension(Style::VxDimensionId::OuterMargin);
    const float inner = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    m_test_program_group.setSize(285, 340);
    VxLayout::relative(this, m_test_program_group, AlignTopEdge | AlignLeftEdge, inner, inner);
    m_test_suite_button.setSize(190, 30);
    VxLayout::relative(m_test_program_group, m_test_suite_button, AlignTopEdge | AlignLeftEdge, outer, outer);
    m_test_type_box.setSize(190, 30);
    VxLayout::relative(m_test_suite_button, m_test_type_box, AttachBelow | AlignLeftEdge, outer, 0.0f);
    m_test_cases_button.setSize(190, 30);
    // The negative offset takes back the indent of the box above, so both radio buttons share a
    // left edge while the box and the list stand indented beneath them.
    VxLayout::relative(m_test_type_box, m_test_cases_button, AttachBelow | AlignLeftEdge, -outer, 0.0f);
    m_test_case_list.setSize(190, 220);
    VxLayout::relative(m_test_cases_button, m_test_case_list, AttachBelow | AlignLeftEdge, outer, 0.0f);
}

void VxTestDialog::layOutTestData()
{
    const float outer = m_style->getDimension(Style::VxDimensionId::OuterMargin);
    const float inner = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    const float small = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    // This height is provisional. layOutCpuControl sets the final one, once the bottom of the
    // processor group is known; the controls here hang on the top left corner or on each other, so
    // the later change does not move them.
    m_test_data_group.setSize(330, 460);
    VxLayout::relative(m_test_program_group, m_test_data_group, AttachRight | AlignTopEdge, inner, 0.0f);
    m_preconfigured_button.setSize(100, 30);
    VxLayout::relative(m_test_data_group, m_preconfigured_button, AlignTopEdge | AlignLeftEdge, outer, outer);
    m_data_set_list.setSize(230, 300);
    VxLayout::relative(m_preconfigured_button, m_data_set_list, AttachBelow | AlignLeftEdge, outer, 0.0f);
    // Half the list's width less the spacing leaves room for two buttons side by side: with a
    // spacing of 5 that is 230 / 2 - 5 = 110. "Select all" then copies this size.
    m_clear_all_button.setSize(m_data_set_list.getWidth() / 2 - static_cast<int>(small), 25);
    VxLayout::relative(m_data_set_list, m_clear_all_button, AttachBelow | AlignLeftEdge, 0.0f, -small);
    m_select_all_button.setSize(m_clear_all_button.getWidth(), m_clear_all_button.getHeight());
    VxLayout::relative(m_clear_all_button, m_select_all_button, AttachRight | AlignTopEdge, small + 3.0f, 0.0f);
    m_user_select_button.setSize(200, 30);
    // Undoes the indent inherited from the list, so this radio button lines up with
    // "Preconfigured".
    VxLayout::relative(m_clear_all_button, m_user_select_button, AttachBelow | AlignLeftEdge, -outer, small);
    m_file_field.setSize(m_data_set_list.getWidth(), 30);
    VxLayout::relative(m_user_select_button, m_file_field, AttachBelow | AlignLeftEdge, outer, 0.0f);
}

// Also settles the height of the data group. With an inner margin of 10 the program group spans 10
// to 350 and this one 360 to 460; the data group starts at 10 and gets 460 - 10 = 450, so both end
// at 460.
void VxTestDialog::layOutCpuControl()
{
    const float outer = m_style->getDimension(Style::VxDimensionId::OuterMargin);
    const float inner = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    m_cpu_control_group.setSize(285, 100);
    VxLayout::relative(m_test_program_group, m_cpu_control_group, AttachBelow | AlignLeftEdge, 0.0f, inner);
    m_restrict_cores_toggle.setSize(100, 30);
    VxLayout::relative(m_cpu_control_group, m_restrict_cores_toggle, AlignTopEdge | AlignLeftEdge, outer, outer);
    m_cores_box.setSize(50, 20);
    VxLayout::relative(m_restrict_cores_toggle, m_cores_box, AttachRight | AlignTopEdge, 3.0f * outer, 0.0f);
    m_busy_threads_toggle.setSize(150, 30);
    VxLayout::relative(m_restrict_cores_toggle, m_busy_threads_toggle, AttachBelow | AlignLeftEdge, 0.0f, 0.0f);
    m_busy_threads_field.setSize(50, 30);
    // Hangs on the cores box rather than on its own toggle, so the two number controls share a
    // column.
    VxLayout::relative(m_cores_box, m_busy_threads_field, AttachBelow | AlignLeftEdge, 0.0f, 0.0f);
    // The data group reaches down to the bottom of the processor group.
    m_test_data_group.setSize(330, m_cpu_control_group.getBottom() - static_cast<int>(inner));
}

// Places the options in two columns below the processor group. The left one starts under the busy
// threads toggle, which layOutCpuControl must have placed before.
void VxTestDialog::layOutOptions()
{
    const float outer = m_style->getDimension(Style::VxDimensionId::OuterMargin);
    m_loop_mode_toggle.setSize(190, 30);
    VxLayout::relative(m_busy_threads_toggle, m_loop_mode_toggle, AttachBelow | AlignLeftEdge, 0.0f, outer);
    VxLayout::relative(m_loop_mode_toggle, m_show_interaction_toggle, AttachBelow | AlignLeftEdge | EqualSize, 0.0f,
                       0.0f);
    m_debug_error_texts_toggle.setSize(0, 30);
    VxLayout::relative(m_show_interaction_toggle, m_debug_error_texts_toggle, AttachBelow | AlignLeftEdge, 0.0f,
                       0.0f);
    // Without a width of its own a toggle takes its text's: this option stays hidden and keeps its state.
    m_debug_error_texts_toggle.setVisible(false);
    // Two calls with different anchors: the first takes row and size from the left column, the
    // second takes the left edge from the user select button in the data group. The debug break
    // toggle is placed the same way.
    VxLayout::relative(m_loop_mode_toggle, m_show_progress_toggle, AlignTopEdge | EqualSize, 0.0f, 0.0f);
    VxLayout::relative(m_user_select_button, m_show_progress_toggle, AlignLeftEdge, 0.0f, 0.0f);
    VxLayout::relative(m_show_interaction_toggle, m_debug_break_toggle, AlignTopEdge | EqualSize, 0.0f, 0.0f);
    VxLayout::relative(m_user_select_button, m_debug_break_toggle, AlignLeftEdge, 0.0f, 0.0f);
}
} // namespace VX::UI

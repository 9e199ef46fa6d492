/*
 * Keeps the parts of the status line in one process-wide record and posts them as a message. The
 * reporting setters store their value under the record's lock, leave that scope and then call
 * reportTestStatus, which takes the same lock again to build the line. The mutex is not recursive,
 * so reporting from inside a setter's locked scope would deadlock.
 */
#include "Test/AutomatedTest/VxTestStatus.h"

#include "Test/AutomatedTest/VxAutomatedTestHelper.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/VxITestManager.h"

#include <cstring>
#include <mutex>
#include <string_view>

namespace VX::Test::AutomatedTest
{
namespace
{
struct TestStatusValues
{
    std::mutex lock;
    std::string step;
    std::string name;
    std::string sub_text;
    // The same value that hideTestProgress stores.
    double progress = -1.0;
    int displayed_state = static_cast<int>(StateMachineClient::StateId::Invalid);
};

TestStatusValues& testStatusValues()
{
    static TestStatusValues values;
    return values;
}

bool testStatusTestingActive()
{
    // Looked up at every report: the test manager may be replaced while the process runs.
    if (!InterfaceManager::isInterfaceRegistered<VxITestManager>())
        return false;
    const auto* manager = InterfaceManager::getTypedInterface<VxITestManager>();
    return manager != nullptr && manager->isAutomatedTestingActive();
}

// The result is a view into the caller's text, which must outlive it; a text shorter than the
// prefix comes back unchanged.
std::string_view testStatusWithoutPrefix(std::string_view text, std::string_view prefix)
{
    if (text.substr(0, prefix.size()) == prefix)
        text.remove_prefix(prefix.size());
    return text;
}

std::string testStatusLineOf(const TestStatusValues& values)
{
    constexpr const char* gap = "   ";
    std::string line;
    line.reserve(1024);
    // Read while the line is built, so two lines made from the same stored values can still differ
    // in this number.
    line.append(std::to_string(VxMessageHandler::getLastDeliveredMessageNumber()));
    line.append(gap);
    const auto state = static_cast<StateMachineClient::StateId>(values.displayed_state);
    // A number outside -1 to 4 leaves the state field empty, but both gaps around it stay.
    if (values.displayed_state >= -1 && values.displayed_state <= 4)
        line.append(StateMachineClient::getStateNameText(state));
    line.append(gap);
    line.append(values.step);
    line.append(gap);
    line.append(testStatusWithoutPrefix(values.name, testCasesClassPrefix));
    if (!values.sub_text.empty())
    {
        line.append(" | ");
        line.append(values.sub_text);
    }
    return line;
}

void testStatusPost(std::string text, double value)
{
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageUpdateStatusInfo>(std::move(text), value));
}
} // namespace

std::string buildTestStatusLine()
{
    auto& values = testStatusValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    return testStatusLineOf(values);
}

void reportTestStatus()
{
    if (!testStatusTestingActive())
        return;
    std::string line;
    double progress = 0.0;
    {
        auto& values = testStatusValues();
        const std::lock_guard<std::mutex> guard(values.lock);
        if (values.name.empty())
            return;
        line = testStatusLineOf(values);
        progress = values.progress;
    }
    // The line and progress were copied together under the lock, so they match; posting happens
    // after its release, so messaging code does not run with it held.
    testStatusPost(std::move(line), progress);
}

// Brings out what changed without a report: the message number, or a progress or state that was
// only stored.
void refreshTestStatus()
{
    reportTestStatus();
}

void refreshTestStatusState()
{
    // The argument is evaluated before the setter locks the record, so the helper is asked without
    // that lock held.
    setTestStatusDisplayedState(static_cast<int>(VxAutomatedTestHelper::getTrackedCurrentState()));
    reportTestStatus();
}

void setTestStepStatus(const std::string& step)
{
    {
        auto& values = testStatusValues();
        const std::lock_guard<std::mutex> guard(values.lock);
        values.step = step;
        values.sub_text.clear();
    }
    reportTestStatus();
}

void setTestStatusTestName(const std::string& name)
{
    {
        auto& values = testStatusValues();
        const std::lock_guard<std::mutex> guard(values.lock);
        // The scope prefix has 25 characters, so only a name longer than 24 can start with it.
        // "VX::Test::AutomatedTest::VxAutomatedTestCases_Presets" is stored as
        // "VxAutomatedTestCases_Presets", and the line then shows "Presets".
        values.name = name.size() > 24 ? std::string(testStatusWithoutPrefix(name, testScopePrefix)) : name;
    }
    reportTestStatus();
}

void setTestStatusSubText(const std::string& subText)
{
    {
        auto& values = testStatusValues();
        const std::lock_guard<std::mutex> guard(values.lock);
        values.sub_text = subText;
    }
    reportTestStatus();
}

void setTestProgress(double progress)
{
    setTestProgressValue(progress);
    reportTestStatus();
}

void setTestProgressValue(double progress)
{
    auto& values = testStatusValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    values.progress = progress;
}

void resetTestProgress()
{
    setTestProgressValue(0.0);
}

void hideTestProgress()
{
    setTestProgressValue(-1.0);
}

void clearTestStatus()
{
    // Bypasses the record, so a later report during active testing shows the stored line again.
    testStatusPost(" ", 200.0);
}

void setTestStatusDisplayedState(int state)
{
    auto& values = testStatusValues();
    const std::lock_guard<std::mutex> guard(values.lock);
    values.displayed_state = state;
}
} // namespace VX::Test::AutomatedTest

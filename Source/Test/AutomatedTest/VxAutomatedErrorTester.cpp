#include "Test/AutomatedTest/VxAutomatedErrorTester.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifierTestHook.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxTestStatus.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <utility>

namespace VX::Test::AutomatedTest
{
namespace
{
std::mutex errorTesterHelperLock;
// Not an owner: a helper kept alive until the static objects go would outlive the application it listens to.
std::weak_ptr<VxAutomatedTestHelper> errorTesterHelper;

void logErrorTesterLine(StringConcatCustom& line)
{
    logMessage(LogLevelDebug, VxLogCategory::ErrorHandling, line);
}
} // namespace

VxAutomatedErrorTester::VxAutomatedErrorTester(Operation operation)
    : m_operation(std::move(operation)), m_run_thread(std::this_thread::get_id())
{
    setHookEnabled(true);
}

VxAutomatedErrorTester::~VxAutomatedErrorTester()
{
    setHookEnabled(false);
}

void VxAutomatedErrorTester::setHookEnabled(bool on)
{
    using ErrorHandling::VxConditionVerifierTestHook;
    // Switched on only once this tester's hook is in place; switched off before the hook goes, so that a check
    // that found the hook on just before can still call it. An empty hook is left behind: the verifiers must
    // never call a tester that is gone.
    if (on)
    {
        VxConditionVerifierTestHook::setHook([this](int errorCode, VxSourceLocationInfo location, bool condition) {
            return overrideCondition(errorCode, location, condition);
        });
        VxConditionVerifierTestHook::setEnabled(true);
    }
    else
    {
        VxConditionVerifierTestHook::setEnabled(false);
        VxConditionVerifierTestHook::setHook({});
    }
    if (const auto helper = getTestHelper())
        helper->setErrorTestActive(on);
}

void VxAutomatedErrorTester::run()
{
    std::size_t testedCount = 0;
    for (;;)
    {
        {
            const std::unique_lock<std::shared_mutex> guard(m_lock);
            m_injected = false;
        }
        if (m_operation)
            m_operation();
        // The count closes the tester in the same step in which it is taken: a check that work of the
        // operation still running on another thread reaches later is left alone, so that the count and the
        // locations the log names describe the same errors.
        const std::unique_lock<std::shared_mutex> guard(m_lock);
        if (!m_injected)
        {
            m_counted = true;
            testedCount = m_tested_locations.size();
            break;
        }
    }
    StringConcatCustom line;
    line.appendCString("ErrorHandling. Number of tested errors: ");
    line.appendUnsigned(static_cast<std::uint64_t>(testedCount));
    logErrorTesterLine(line);
}

std::vector<std::string> VxAutomatedErrorTester::getTestedLocations() const
{
    const std::shared_lock<std::shared_mutex> guard(m_lock);
    return m_tested_locations;
}

bool VxAutomatedErrorTester::overrideCondition(int /*errorCode*/, const VxSourceLocationInfo& location,
                                               bool condition)
{
    // The run's own code (commands, waits, checks of results) is not the application under test.
    if (std::this_thread::get_id() == m_run_thread)
        return condition;
    const std::string locationText = location.toString();
    const std::string digest = digestOf(locationText);
    setTestStatusSubText(locationText);

    const std::unique_lock<std::shared_mutex> guard(m_lock);
    if (m_counted
        || std::find(m_tested_locations.begin(), m_tested_locations.end(), locationText) != m_tested_locations.end())
        return condition;
    StringConcatCustom line;
    line.appendCString("ErrorHandling. Testing error at location:");
    line.append(locationText);
    line.appendCString(", Hash: ");
    line.append(digest);
    logErrorTesterLine(line);
    m_tested_locations.push_back(locationText);
    m_injected = true;
    return false;
}

void VxAutomatedErrorTester::setTestHelper(const std::shared_ptr<VxAutomatedTestHelper>& helper)
{
    const std::lock_guard<std::mutex> guard(errorTesterHelperLock);
    errorTesterHelper = helper;
}

std::shared_ptr<VxAutomatedTestHelper> VxAutomatedErrorTester::getTestHelper()
{
    const std::lock_guard<std::mutex> guard(errorTesterHelperLock);
    return errorTesterHelper.lock();
}

std::string VxAutomatedErrorTester::digestOf(const std::string& text)
{
    return juce::MD5(text.data(), text.size()).toHexString().toStdString();
}
} // namespace VX::Test::AutomatedTest

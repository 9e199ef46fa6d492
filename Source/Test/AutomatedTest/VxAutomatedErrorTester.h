#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestHelper;

// Makes the condition checks of the application fail while one operation runs, each check location once:
// while it exists it is the condition verifiers' test hook, and run repeats the operation until a pass meets
// no location that has not failed yet. Checks made on the thread that created the tester (the test run's
// own code) are left alone. Lives on the stack of one test step.
class VxAutomatedErrorTester
{
public:
    using Operation = std::function<void()>;

    // Switches the hook on for this tester and sets the helper's error-test flag.
    explicit VxAutomatedErrorTester(Operation operation);
    // Switches the hook off and clears the flag.
    ~VxAutomatedErrorTester();

    VxAutomatedErrorTester(const VxAutomatedErrorTester&) = delete;
    VxAutomatedErrorTester& operator=(const VxAutomatedErrorTester&) = delete;

    // Runs the operation until a pass has made no check fail, then logs how many locations failed; checks
    // after that keep their real condition.
    void run();

    // The location texts made to fail, in the order of their failures.
    std::vector<std::string> getTestedLocations() const;

    // The automated-test helper whose error-test flag the testers set; process-wide, kept until replaced or
    // until its owners let it go.
    static void setTestHelper(const std::shared_ptr<VxAutomatedTestHelper>& helper);
    static std::shared_ptr<VxAutomatedTestHelper> getTestHelper();

    // The MD5 digest of the text's bytes in 32 lower-case hexadecimal digits.
    static std::string digestOf(const std::string& text);

private:
    void setHookEnabled(bool on);
    // The hook: answers false for a location not tested yet, else the condition.
    bool overrideCondition(int errorCode, const VxSourceLocationInfo& location, bool condition);

    std::vector<std::string> m_tested_locations;
    Operation m_operation;
    bool m_injected = false;
    bool m_counted = false;
    mutable std::shared_mutex m_lock;
    const std::thread::id m_run_thread;
};
} // namespace VX::Test::AutomatedTest

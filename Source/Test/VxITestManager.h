#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <memory>

namespace VX::Test
{
namespace Mockups
{
class VxUserInteractionMock;
}

// The switches the automated tests share with the rest of the application.
class VxITestManager : public Interfaceable, public InterfaceClass<VxITestManager>
{
public:
    ~VxITestManager() override = default;
    virtual bool isAutomatedTestingActive() const = 0;
    virtual void setAutomatedTestingActive(bool active) = 0;
    // Passed on to the watchdog.
    virtual void setWatchdogEnabled(bool enabled) = 0;
    virtual bool isShowProgressBar() const = 0;
    virtual void setShowProgressBar(bool show) = 0;
    virtual bool isShowUserInteractionWindows() const = 0;
    virtual void setShowUserInteractionWindows(bool show) = 0;
    // The one mock that answers the user prompts while testing is active; the test manager owns it.
    virtual Mockups::VxUserInteractionMock* getUserInteractionMock() const = 0;
    virtual std::shared_ptr<Mockups::VxUserInteractionMock> getUserInteractionMockShared() const = 0;
    virtual bool getSpareSwitch() const = 0;
    virtual void setSpareSwitch(bool value) = 0;
};
} // namespace VX::Test

#pragma once

#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandBase.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandId.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "Test/Utilities/VxTestVerify.h"

#include <memory>
#include <stdexcept>
#include <string_view>

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestHelper;

// A test command with its id: it reaches the application through the shared automated-test helper.
template <VxTestCommandId Id>
class VxTestCommand : public VxTestCommandBase
{
public:
    static constexpr VxTestCommandId commandId = Id;

    VxTestCommand()
    {
        if (InterfaceManager::isInterfaceRegistered<VxIAutomatedTestFactory>())
            m_helper = InterfaceManager::getTypedInterface<VxIAutomatedTestFactory>()->getAutomatedTestHelper();
    }

    ~VxTestCommand() override { m_helper.reset(); }

    static std::string_view getName() { return getTestCommandIdName(Id); }

protected:
    // The helper; a command without one fails its test.
    VxAutomatedTestHelper& getHelper() const
    {
        Util::VxTestVerify::verify(m_helper != nullptr, "command has a test helper");
        if (m_helper == nullptr)
            throw std::logic_error("A test command needs the automated-test helper");
        return *m_helper;
    }

    std::shared_ptr<VxAutomatedTestHelper> m_helper;
};
} // namespace VX::Test::AutomatedTest

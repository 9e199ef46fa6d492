/*
 * Owns one helper and one executor and hands the same two objects to whoever asks, so their state
 * carries over from one user to the next.
 */
#include "Test/AutomatedTest/VxAutomatedTestFactory.h"

#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestFactory::VxAutomatedTestFactory()
    : m_helper(std::make_shared<VxAutomatedTestHelper>()),
      m_executor(std::make_shared<VxAutomatedTestCaseExecutor>())
{
}

VxAutomatedTestFactory::~VxAutomatedTestFactory()
{
    // Gives up only the factory's share: a group still holding the executor or the helper keeps it
    // alive.
    m_executor.reset();
    m_helper.reset();
}

void VxAutomatedTestFactory::setRunLevel(RunLevel /*runLevel*/)
{
}

std::shared_ptr<VxAutomatedTestHelper> VxAutomatedTestFactory::getAutomatedTestHelper() const
{
    return m_helper;
}

std::shared_ptr<VxAutomatedTestCaseExecutor> VxAutomatedTestFactory::getTestCaseExecutor() const
{
    return m_executor;
}
} // namespace VX::Test::AutomatedTest

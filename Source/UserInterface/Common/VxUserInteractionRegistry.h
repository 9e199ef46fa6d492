#pragma once

#include "InterfaceManagement/InterfaceManager.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Common/VxIUserInteraction.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace VX::UI
{
// Which user interaction answers, reachable from every layer: the test manager's mock while automated testing
// is active, else a replacement while one is installed (a test's stand-in), otherwise the shared instance of
// the user interface, once the user interface has installed its source.
class VxUserInteractionRegistry
{
public:
    using SharedInstanceSource = std::function<std::shared_ptr<VxIUserInteraction>()>;

    // None while neither a replacement nor a source is installed.
    static std::shared_ptr<VxIUserInteraction> getActiveUserInteraction()
    {
        if (const auto* testManager = InterfaceManager::getTypedInterface<Test::VxITestManager>();
            testManager != nullptr && testManager->isAutomatedTestingActive())
            return testManager->getUserInteractionMockShared();
        SharedInstanceSource source;
        {
            std::lock_guard<std::mutex> lock(mutex());
            if (replacement() != nullptr)
                return replacement();
            source = sharedInstanceSource();
        }
        return source ? source() : nullptr;
    }

    // Answers the one it replaces, so that a scope can put it back.
    static std::shared_ptr<VxIUserInteraction> setActiveUserInteraction(std::shared_ptr<VxIUserInteraction> interaction)
    {
        std::lock_guard<std::mutex> lock(mutex());
        return std::exchange(replacement(), std::move(interaction));
    }

    // Answers the source it replaces.
    static SharedInstanceSource installSharedInstanceSource(SharedInstanceSource source)
    {
        std::lock_guard<std::mutex> lock(mutex());
        return std::exchange(sharedInstanceSource(), std::move(source));
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static std::shared_ptr<VxIUserInteraction>& replacement()
    {
        static std::shared_ptr<VxIUserInteraction> instance;
        return instance;
    }
    static SharedInstanceSource& sharedInstanceSource()
    {
        static SharedInstanceSource instance;
        return instance;
    }
};
} // namespace VX::UI

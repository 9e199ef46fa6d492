#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"
#include "InterfaceManagement/Interfaceable.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace VX::Lifecycle
{
// Holds the twenty components of the application, creates them in the order they were added and destroys
// them in reverse order. One factory per process; all its operations run on the message thread.
class VxComponentsFactory
{
public:
    // Reports an id 0, an id never added and a second create of the same id; the assertion mode decides
    // what follows. Exceptions of the component pass through.
    void create(VxComponentId component_id);
    // Reports an id 0, an id never added and a second destroy of the same id.
    void destroy(VxComponentId component_id);

    template <typename T>
    void addComponent()
    {
        addComponent(std::make_shared<T>());
    }
    void addComponent(std::shared_ptr<VxComponentBase> component);

    void createAll();
    void destroyAll();

    // The ids in the order they were added.
    const std::vector<VxComponentId>& getCreationOrder() const { return m_creation_order; }

private:
    std::vector<VxComponentId> m_creation_order;
    std::unordered_map<VxComponentId, std::shared_ptr<VxComponentBase>> m_components;
    std::unordered_map<VxComponentId, bool> m_created_called;
    std::unordered_map<VxComponentId, bool> m_destroy_called;
};

// The process-wide factory, or nullptr outside the time between createComponentsFactory and the end of
// shutdownComponents.
VxComponentsFactory* getComponentsFactory();

// Makes the factory (deleting one that exists) and adds the twenty components in creation order.
void createComponentsFactory();
// Start-up: the factory, every component, then run level Initializing.
void createComponents();
// Tells the message handler, every registered interface in key order, the receivers of RunLevelChanged
// (synchronously) and the run-level clients, in this order.
void broadcastRunLevel(Interfaceable::RunLevel runLevel);
// Shutdown: run level Shutdown, every component destroyed in reverse order, the registry emptied, the
// factory deleted.
void shutdownComponents();
} // namespace VX::Lifecycle

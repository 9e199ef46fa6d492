/*
 * Builds the application's components, starts them in a fixed order and takes them down in
 * reverse. createComponents fills the single factory, has it create each component and then
 * broadcasts the first run level; shutdownComponents broadcasts the last one while the components
 * still exist, and only then destroys them. The order of the addComponent calls is the creation
 * order, and the factory's maps are keyed by component id. The dialogs component additionally
 * installs two hooks for the user interface and puts the earlier ones back when it is destroyed.
 */
#include "Components/Lifecycle/VxComponentsFactory.h"

#include "Components/AudioDevice/VxComponent_AudioDeviceHandler.h"
#include "Components/Lifecycle/RunlevelHandler/VxRunlevelHandler.h"
#include "Components/Lifecycle/RunlevelHandler/VxShutdownSynchronizer.h"
#include "Components/Lifecycle/VxComponentCreators.h"
#include "Components/Lifecycle/VxComponent_DefaultErrorListener.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Lifecycle/VxInterfaceComponent.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxComponent_Messaging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxComponent_StateMachine.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/VxAutomatedTestFactory.h"
#include "Test/VxTestManager.h"
#include "UserInterface/Appearance/VxStyle.h"
#include "UserInterface/Command/VxCommandHandler.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/Dialogs/VxDialogs.h"
#include "UserInterface/Windows/TestDialog/VxTestDialog.h"
#include "Utilities/VxAssertUtils.h"

#include <utility>

namespace VX::Lifecycle
{
namespace
{
// One past the last component id; the factory holds one component per id from 1 to PRODUCTION_ITEMS_END - 1.
constexpr auto num_component_items = static_cast<std::size_t>(VxComponentId::PRODUCTION_ITEMS_END);

// Returns the owning pointer by reference so that callers can fill and reset it. It is null until
// createComponentsFactory has run and again after shutdownComponents.
std::unique_ptr<VxComponentsFactory>& componentsFactory()
{
    static std::unique_ptr<VxComponentsFactory> factory;
    return factory;
}

using VxComponent_CommandHandler = VxInterfaceComponent<VxComponentId::CommandHandler, UI::VxICommandHandler,
                                                        UI::VxCommandHandler>;
using VxComponent_Style = VxInterfaceComponent<VxComponentId::Style, UI::Style::VxIStyle, UI::Style::VxStyle>;
using VxComponent_ShutdownSynchronizer = VxInterfaceComponent<VxComponentId::ShutdownSynchronizer,
                                                              VxIShutdownSynchronizer, VxShutdownSynchronizer>;
using VxComponent_TestManager = VxInterfaceComponent<VxComponentId::TestManager, Test::VxITestManager,
                                                     Test::VxTestManager>;
using VxComponent_AutomatedTestFactory =
    VxInterfaceComponent<VxComponentId::AutomatedTestFactory, Test::AutomatedTest::VxIAutomatedTestFactory,
                         Test::AutomatedTest::VxAutomatedTestFactory>;
// The dialog launcher; with it the user interface's questions become the ones every layer asks, and it makes the
// test dialog of the automated testing.
class VxComponent_Dialogs : public VxInterfaceComponent<VxComponentId::Dialogs, UI::VxIDialogs, UI::VxDialogs>
{
public:
    void create() override
    {
        // The hooks go in after the base class has created the dialogs; what they replace is kept
        // for destroy.
        VxInterfaceComponent::create();
        m_previous_source = UI::VxUserInteraction::installSharedInstance();
        m_previous_test_dialog_creator =
            UI::VxDialogs::installTestDialogCreator([] { return std::make_unique<UI::VxTestDialog>(); });
    }

    // Undoes create in reverse: both hooks are put back before the base class takes the dialogs
    // down, so neither stays installed beyond this component.
    void destroy() override
    {
        UI::VxDialogs::installTestDialogCreator(std::move(m_previous_test_dialog_creator));
        UI::VxUserInteractionRegistry::installSharedInstanceSource(std::move(m_previous_source));
        VxInterfaceComponent::destroy();
    }

private:
    UI::VxUserInteractionRegistry::SharedInstanceSource m_previous_source;
    UI::VxDialogs::ContentCreator m_previous_test_dialog_creator;
};
} // namespace

// Each id may be added once: emplace keeps the first component of an id, while the creation order
// would list the id again. The id is read first because the pointer is moved into the map.
void VxComponentsFactory::addComponent(std::shared_ptr<VxComponentBase> component)
{
    const auto id = component->getComponentId();
    m_components.emplace(id, std::move(component));
    m_creation_order.push_back(id);
    m_created_called[id] = false;
    m_destroy_called[id] = false;
}

void VxComponentsFactory::create(VxComponentId component_id)
{
    // The inner difference is zero, so the right side is PRODUCTION_ITEMS_END - 1. All components
    // must therefore be added before the first is created; the twenty that createComponentsFactory
    // adds fit an end value of 21.
    VX_PRECONDITION(m_components.size()
                    == num_component_items
                           - ((num_component_items - static_cast<int>(VxComponentId::PRODUCTION_ITEMS_END)) + 1));
    VX_PRECONDITION(component_id != VxComponentId::Unknown);
    const auto entry = m_components.find(component_id);
    const bool found = entry != m_components.end();
    VX_ASSERT(found && "VxComponentId not in map.");
    VX_ASSERT(m_created_called[component_id] == false);
    if (!found)
        return;
    entry->second->create();
    // Set once the component's create() has returned; the assertion above uses it to catch a
    // second call for the same id.
    m_created_called[component_id] = true;
}

void VxComponentsFactory::destroy(VxComponentId component_id)
{
    VX_PRECONDITION(component_id != VxComponentId::Unknown);
    const auto entry = m_components.find(component_id);
    const bool found = entry != m_components.end();
    VX_ASSERT(found && "VxComponentId not in map.");
    VX_ASSERT(m_destroy_called[component_id] == false);
    if (!found)
        return;
    entry->second->destroy();
    m_destroy_called[component_id] = true;
}

void VxComponentsFactory::createAll()
{
    for (auto id : m_creation_order)
        create(id);
}

// Walks backwards so that a component outlives those created after it: the dialogs go first and
// the message handler last.
void VxComponentsFactory::destroyAll()
{
    for (auto id = m_creation_order.rbegin(); id != m_creation_order.rend(); ++id)
        destroy(*id);
}

// The factory keeps ownership, so the pointer must not be held past shutdownComponents; it is null
// while there is no factory.
VxComponentsFactory* getComponentsFactory()
{
    return componentsFactory().get();
}

// A component that needs another one during its create() must be added after it, since createAll
// follows this sequence.
void createComponentsFactory()
{
    auto& factory = componentsFactory();
    factory = std::make_unique<VxComponentsFactory>();
    factory->addComponent<VxComponent_MessageHandler>();
    factory->addComponent<VxComponent_ErrorHandler>();
    factory->addComponent<VxComponent_DefaultErrorListener>();
    factory->addComponent<VxComponent_ConfigManager>();
    factory->addComponent<VxComponent_StateMachine>();
    factory->addComponent<ThreadPool::VxComponent_ThreadPool>();
    factory->addComponent<VxComponent_Messaging>();
    factory->addComponent<VxComponent_ProjectDataChangeNotificationDispatcher>();
    factory->addComponent<VxComponent_TextTranslationHandler>();
    factory->addComponent<VxComponent_CommandHandler>();
    factory->addComponent(makeProjectStateComponent());
    factory->addComponent(makeProjectHandlerComponent());
    factory->addComponent(makePresetHandlerComponent());
    factory->addComponent<VxComponent_AudioDeviceHandler>();
    factory->addComponent(makeAudioControllerComponent());
    factory->addComponent<VxComponent_Style>();
    factory->addComponent<VxComponent_ShutdownSynchronizer>();
    factory->addComponent<VxComponent_TestManager>();
    factory->addComponent<VxComponent_AutomatedTestFactory>();
    factory->addComponent<VxComponent_Dialogs>();
}

void createComponents()
{
    createComponentsFactory();
    componentsFactory()->createAll();
    // Sent only after createAll, so no component is still waiting for its create() when the run
    // level arrives.
    broadcastRunLevel(Interfaceable::Initializing);
}

// The order is fixed: the message handler learns the level before the message about it is posted,
// the registered interfaces come in between, and the clients of the run-level handler are told
// last.
void broadcastRunLevel(Interfaceable::RunLevel runLevel)
{
    VxMessageHandler::setRunLevel(runLevel);
    InterfaceManager::setRunLevel(runLevel);
    VxMessageRunLevelChanged message{VxMessagePayloadRunLevel(runLevel)};
    VxMessageHandler::postMessageSync(message);
    VxRunlevelHandler::getInstance().setRunLevel(runLevel);
}

// Without a factory the broadcast and the clearing of the interfaces still take place, and the
// final reset does nothing.
void shutdownComponents()
{
    broadcastRunLevel(Interfaceable::Shutdown);
    auto& factory = componentsFactory();
    if (factory != nullptr)
        factory->destroyAll();
    // Cleared after destroyAll, so the interface registry is still there during each component's
    // destroy(); the factory, which holds the component objects, goes last.
    InterfaceManager::clear();
    factory.reset();
}
} // namespace VX::Lifecycle

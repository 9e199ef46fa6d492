#include "Main/VxCrashAlertServices.h"

#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxCrashAlert.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "UserInterface/Appearance/VxLookAndFeel.h"
#include "UserInterface/Appearance/VxStyle.h"
#include "UserInterface/Common/VxWindowOwners.h"
#include "UserInterface/Windows/SendCrashLog/VxSendCrashLogDialog.h"

#include <memory>
#include <utility>

namespace VX::Main
{
namespace
{
// Never deleted at the end of the process, only by stopAlertServices.
Lifecycle::VxComponentsFactory*& alertServices()
{
    static Lifecycle::VxComponentsFactory* factory = nullptr;
    return factory;
}

struct CrashAlertOwnStyle
{
    CrashAlertOwnStyle() { style.initialise(); }
    UI::Style::VxStyle style;
};

// The application's look with a style of its own (the alert process registers none), made before the look
// and gone after it.
class CrashAlertLook : private CrashAlertOwnStyle, public UI::VxLookAndFeel
{
public:
    CrashAlertLook() : UI::VxLookAndFeel(style) {}
};

std::unique_ptr<UI::VxWindowOwners>& alertWindowOwners()
{
    static std::unique_ptr<UI::VxWindowOwners> owners;
    return owners;
}

// The alert and the crash-log dialog stand over the crashed window: made once JUCE has opened its display, when
// the first of them is made.
void standOverTheCrashedWindow()
{
    auto& owners = alertWindowOwners();
    if (owners == nullptr)
        owners = std::make_unique<UI::VxWindowOwners>(ErrorHandling::getCrashAlertOwnerWindow());
}

void startAlertServices()
{
    auto& factory = alertServices();
    if (factory != nullptr)
        return;
    factory = new Lifecycle::VxComponentsFactory();
    factory->addComponent<Lifecycle::VxComponent_MessageHandler>();
    factory->addComponent<Lifecycle::VxComponent_TextTranslationHandler>();
    factory->addComponent<Lifecycle::VxComponent_ErrorHandler>();
    factory->addComponent<Lifecycle::VxComponent_ConfigManager>();
    factory->addComponent<ThreadPool::VxComponent_ThreadPool>();
    factory->createAll();
}
} // namespace

void VxCrashAlertServices::installSendCrashLogDialog()
{
    ErrorHandling::setSendCrashLogDialogFactory([]() -> std::unique_ptr<juce::Component> {
        standOverTheCrashedWindow();
        startAlertServices();
        UI::VxSendCrashLogDialog::setCrashDumpFile(juce::File(ErrorHandling::getCrashAlertDumpPath()));
        return std::make_unique<UI::VxSendCrashLogDialog>();
    });
}

void VxCrashAlertServices::installCrashAlertLook()
{
    ErrorHandling::setCrashAlertLookFactory([]() -> std::unique_ptr<juce::LookAndFeel> {
        standOverTheCrashedWindow();
        return std::make_unique<CrashAlertLook>();
    });
}

void VxCrashAlertServices::stopAlertServices()
{
    ErrorHandling::setCrashAlertLookFactory(nullptr);
    ErrorHandling::setSendCrashLogDialogFactory(nullptr);
    alertWindowOwners().reset();
    auto& factory = alertServices();
    if (factory == nullptr)
        return;
    std::unique_ptr<Lifecycle::VxComponentsFactory> services(std::exchange(factory, nullptr));
    services->destroyAll();
}
} // namespace VX::Main

#include "Main/VxCrashAlertServices.h"

#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxCrashAlert.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "UserInterface/Windows/SendCrashLog/VxSendCrashLogDialog.h"

#include <memory>

namespace VX::Main
{
namespace
{
// Lives until the alert process ends; the process ends right after its alert.
Lifecycle::VxComponentsFactory& startAlertServices()
{
    static auto* factory = [] {
        auto* made = new Lifecycle::VxComponentsFactory();
        made->addComponent<Lifecycle::VxComponent_MessageHandler>();
        made->addComponent<Lifecycle::VxComponent_TextTranslationHandler>();
        made->addComponent<Lifecycle::VxComponent_ErrorHandler>();
        made->addComponent<Lifecycle::VxComponent_ConfigManager>();
        made->addComponent<ThreadPool::VxComponent_ThreadPool>();
        made->createAll();
        return made;
    }();
    return *factory;
}
} // namespace

void VxCrashAlertServices::installSendCrashLogDialog()
{
    ErrorHandling::setSendCrashLogDialogFactory([]() -> std::unique_ptr<juce::Component> {
        startAlertServices();
        UI::VxSendCrashLogDialog::setCrashDumpFile(juce::File(ErrorHandling::getCrashAlertDumpPath()));
        return std::make_unique<UI::VxSendCrashLogDialog>();
    });
}
} // namespace VX::Main

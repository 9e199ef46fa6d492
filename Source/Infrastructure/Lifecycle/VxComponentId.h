#pragma once

namespace VX::Lifecycle
{
// The ids of the long-lived services created by the components factory.
enum class VxComponentId : int
{
    Unknown = 0,
    MessageHandler = 1,
    ErrorHandler = 2,
    DefaultErrorListener = 3,
    Style = 4,
    ProjectDataChangeNotificationDispatcher = 5,
    TextTranslationHandler = 6,
    PresetHandler = 7,
    AudioDeviceHandler = 8,
    CommandHandler = 9,
    ProjectHandler = 10,
    ProjectState = 11,
    AudioController = 12,
    StateMachine = 13,
    TestManager = 14,
    AutomatedTestFactory = 15,
    ShutdownSynchronizer = 16,
    ThreadPool = 17,
    Messaging = 18,
    ConfigManager = 19,
    Dialogs = 20,
    // End marker: no component has this id.
    PRODUCTION_ITEMS_END = 21
};
} // namespace VX::Lifecycle

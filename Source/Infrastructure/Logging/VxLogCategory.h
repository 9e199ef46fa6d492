#pragma once

#include <string_view>

// Area of the application a log line belongs to; the line shows its name.
enum class VxLogCategory : int
{
    Unknown = 0,
    General = 1,
    Function = 2,
    Logger = 4,
    Clock = 5,
    ErrorHandling = 6,
    TextTranslation = 7,
    Audio = 8,
    Commanding = 9,
    Config = 10,
    StateMachine = 11,
    SMThread = 12,
    Messaging = 13,
    ThreadPool = 14,
    Threading = 15,
    TPThread = 16,
    MFThread = 17,
    MainComponent = 18,
    Waveform = 19,
    GrooveProcessing = 20,
    ProjectHandling = 21,
    ProjectData = 22,
    Preset = 23,
    DataLock = 24,
    ProjDataTw = 25,
    FileHandling = 26,
    ExceptionHandler = 27,
    ShutdownSynchronizer = 28,
    RecordSection = 29,
    Test = 30
};

// The name of a category; the empty text for a value without a name.
std::string_view getLogCategoryName(VxLogCategory category);

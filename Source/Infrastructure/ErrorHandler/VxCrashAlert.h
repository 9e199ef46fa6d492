#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>

namespace juce
{
class Component;
class LookAndFeel;
class String;
} // namespace juce

namespace VX::ErrorHandling
{
// A crashed process must not run a user interface of its own, so the crash alert is shown by a new
// process of the same executable, started with this argument (and the description, when there is one).
// The crashed process waits for it, at most for the crash-alert time-out, then kills it; the alert process
// is killed as well when the crashed process ends before it (parent-death signal).
constexpr const char* CrashAlertArgument = "--quorvin-crash-alert";
// Follows CrashAlertArgument: the crashed process's dump file, for the crash log.
constexpr const char* CrashAlertDumpOption = "--crash-dump=";
// Follows the dump option: the X window of the crashed process's main window, which the alert stands over.
constexpr const char* CrashAlertOwnerOption = "--owner-window=";

// Shows the crash alert and, on "Send...", the send-crash-log dialog; returns when the user is done or the
// time-out has passed. Shows nothing when the environment variable QUORVIN_CRASH_ALERT is "off" or when
// there is no display.
void showCrashAlert(const juce::String& description);
// The two halves of showCrashAlert, for the crash callback, which lets the alert run while it writes the
// report. Starting allocates nothing and takes no lock (it runs in a crash handler, maybe with the
// allocator locked); it answers the alert process, or 0 when none was started. The description (may be
// null) is kept by the caller until the call returns.
pid_t startCrashAlert(const char* description);
// Waits until the alert process has ended, at most for the crash-alert time-out, then kills it.
void waitForCrashAlert(pid_t alertProcess);

// The window the alert of a crash of this process stands over (an X window; 0 for none). Any thread.
void setCrashAlertOwnerWindow(unsigned long window);

void setCrashAlertTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds getCrashAlertTimeout();

// For the program's main function: whether this process was started to show the crash alert, and the
// function that then shows it and returns the process's exit code (1 after "Send...", else 0).
bool isCrashAlertProcessRequest(int argc, char** argv);
int runCrashAlertProcess(int argc, char** argv);
// In the alert process: the crashed process's dump file as it was handed over; empty elsewhere.
juce::String getCrashAlertDumpPath();
// The window set above; in the alert process the crashed process's main window as it was handed over.
unsigned long getCrashAlertOwnerWindow();

// Shows the alert in this process on the message thread; true when the user chose "Send...".
bool runCrashAlert(const juce::String& description);
juce::String getCrashAlertMessage(const juce::String& description);

// Creates the content of the send-crash-log dialog. Set once before the alert can be shown (in the alert
// process); without it "Send..." shows nothing.
using SendCrashLogDialogFactory = std::function<std::unique_ptr<juce::Component>()>;
void setSendCrashLogDialogFactory(SendCrashLogDialogFactory factory);

// Creates the look the alert box is drawn with, the application's; without it the box has JUCE's. Set once
// before the alert can be shown (in the alert process).
using CrashAlertLookFactory = std::function<std::unique_ptr<juce::LookAndFeel>()>;
void setCrashAlertLookFactory(CrashAlertLookFactory factory);
} // namespace VX::ErrorHandling

#pragma once

#include <sys/types.h>

#include <vector>

namespace VX::UI
{
// The window of a file chooser that a program of the desktop (zenity, kdialog) shows for the application, kept over
// the application's windows as their own modal windows are: transient for the topmost of them, so that a window
// manager keeps it above them, the windows kept on top included, and raised with the keyboard focus whenever it is
// brought up. Message thread only; without an X display it finds nothing.
class VxDesktopChooserWindow
{
public:
    // The processes that may be the chooser: those the application started for it.
    explicit VxDesktopChooserWindow(std::vector<pid_t> processes);

    // Looks for the chooser's window among the windows shown until it is found; answers whether it has shown.
    bool hasShown();
    // Makes the window transient for the topmost window of the application and gives it the keyboard focus above
    // them. Nothing before the window shows.
    void bringToFront();
    // Whether a window of the application holds the keyboard focus of the X server.
    static bool applicationHasTheFocus();

private:
    std::vector<pid_t> m_processes;
    unsigned long m_window = 0;
};
} // namespace VX::UI

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI
{
// A window manager keeps a window above the window it is transient for (its owner), hands the focus back to the
// owner when it closes, and gives a modal window the focus when its owner is activated. JUCE names no owner: a
// click or an Alt+Tab into the main window covered the dialogs it waits for, and a closed dialog handed the focus
// to another application. While an object of this class lives, every window JUCE maps on the X display gets its
// owner just before it is mapped:
// - a modal window (dialog, question or message box, file chooser, progress window) becomes a modal dialog owned
//   by the showing window of the modal window below it, or, when it is the lowest, by the window it opens over
//   (the one with the keys, the main window when none has them);
// - a window kept on top (the settings windows) is owned by the main window.
// A window already showing keeps its owner while that one shows; one whose owner has gone gets a new one with the
// next window mapped. Message thread only; without an X display it does nothing.
class VxWindowOwners
{
public:
    // The main window is a window of this process.
    explicit VxWindowOwners(juce::Component& mainWindow);
    // The main window is a window of another process, given by its X window (the crash alert's crashed window).
    explicit VxWindowOwners(unsigned long foreignMainWindow);
    ~VxWindowOwners();

    VxWindowOwners(const VxWindowOwners&) = delete;
    VxWindowOwners& operator=(const VxWindowOwners&) = delete;

private:
    class MapWatch;
    std::unique_ptr<MapWatch> m_map_watch;
};
} // namespace VX::UI

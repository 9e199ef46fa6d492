// Compiled on its own (not batched): JUCE's X window system header brings Xlib's macros (None, Status, Bool).
#include "UserInterface/Common/VxXlibCallHook.h"

#include "UserInterface/Common/VxWindowOwners.h"

#include "UserInterface/Common/VxAlwaysOnTopState.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace VX::UI
{
namespace
{
using MapWindowHook = VxXlibCallHook<juce::X11Symbols::XMapWindow, &juce::X11Symbols::xMapWindow>;

juce::Component::SafePointer<juce::Component> ownMainWindow;
::Window foreignMainWindow = 0;
// The shown window that last had the keys, other than a modal one.
juce::Component::SafePointer<juce::Component> lastKeysWindow;

::Window handleOf(juce::ComponentPeer& peer)
{
    return static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer.getNativeHandle()));
}

// The desktop windows the window manager takes: not the temporary ones (menus, tool tips), which it leaves alone.
bool isManagedPeer(const juce::ComponentPeer& peer)
{
    return (peer.getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0;
}

juce::ComponentPeer* managedPeerOf(::Window window)
{
    for (int index = 0; index < juce::ComponentPeer::getNumPeers(); ++index)
        if (auto* peer = juce::ComponentPeer::getPeer(index); peer != nullptr && handleOf(*peer) == window)
            return isManagedPeer(*peer) ? peer : nullptr;
    return nullptr;
}

// The X window of the desktop window that holds the component, when it is shown; none otherwise.
::Window shownWindowOf(juce::Component* component)
{
    auto* topLevel = component != nullptr ? component->getTopLevelComponent() : nullptr;
    auto* peer = topLevel != nullptr && topLevel->isVisible() ? topLevel->getPeer() : nullptr;
    return peer != nullptr && isManagedPeer(*peer) ? handleOf(*peer) : ::Window{0};
}

::Window mainWindow()
{
    return foreignMainWindow != 0 ? foreignMainWindow : shownWindowOf(ownMainWindow.getComponent());
}

// The desktop windows of the modal components, topmost first, each once.
std::vector<juce::Component*> modalWindows()
{
    std::vector<juce::Component*> windows;
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int index = 0; index < modal.getNumModalComponents(); ++index)
        if (auto* component = modal.getModalComponent(index))
            if (auto* window = component->getTopLevelComponent();
                std::find(windows.begin(), windows.end(), window) == windows.end())
                windows.push_back(window);
    return windows;
}

bool isModal(juce::Component& window)
{
    const auto windows = modalWindows();
    return std::find(windows.begin(), windows.end(), &window) != windows.end();
}

// The window the keys go to in the window the component is in: a shown one, not modal (that one stands above).
juce::Component* keysWindowOf(juce::Component* component)
{
    auto* window = component != nullptr ? component->getTopLevelComponent() : nullptr;
    return window != nullptr && window->isVisible() && !isModal(*window) ? window : nullptr;
}

// The showing window of the modal window below it; else the window that has the keys, or had them last (JUCE
// hands them to a window it builds anew, before it is shown); else the main window.
::Window ownerForModal(juce::Component& window)
{
    const auto windows = modalWindows();
    for (auto place = std::find(windows.begin(), windows.end(), &window); place != windows.end(); ++place)
        if (*place != &window)
            if (const auto below = shownWindowOf(*place))
                return below;
    for (auto* opener : {keysWindowOf(juce::Component::getCurrentlyFocusedComponent()), lastKeysWindow.getComponent()})
        if (opener != nullptr && opener != &window)
            if (const auto shown = shownWindowOf(opener))
                return shown;
    return mainWindow();
}

// The owner the window should have; none for a window that needs none (the main window, a page not kept on top).
::Window ownerFor(juce::Component& window)
{
    if (isModal(window))
        return ownerForModal(window);
    if (window.isAlwaysOnTop() && &window != ownMainWindow.getComponent())
        return mainWindow();
    return 0;
}

::Window currentOwnerOf(::Display* display, ::Window window)
{
    ::Window owner = 0;
    return XGetTransientForHint(display, window, &owner) != 0 ? owner : ::Window{0};
}

// Whether the window stands over a window that still shows.
bool hasShowingOwner(::Display* display, ::Window window)
{
    const auto owner = currentOwnerOf(display, window);
    if (owner == 0)
        return false;
    if (owner == mainWindow())
        return true;
    auto* peer = managedPeerOf(owner);
    return peer != nullptr && peer->getComponent().isVisible();
}

// A dialog for the window managers that know the type; KDE's type for a window without a frame, which JUCE gives
// a box drawn by itself, stays in front for those that know that one.
void makeModalDialog(::Display* display, ::Window window, juce::Component& component)
{
    const Atom typeProperty = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    const Atom frameless = XInternAtom(display, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", False);
    const auto held = VxAlwaysOnTopState::atomsOf(component, "_NET_WM_WINDOW_TYPE");
    std::vector<Atom> types;
    if (std::find(held.begin(), held.end(), frameless) != held.end())
        types.push_back(frameless);
    types.push_back(dialog);
    if (types != held)
        XChangeProperty(display, window, typeProperty, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(types.data()), static_cast<int>(types.size()));
    VxAlwaysOnTopState::addState(component, "_NET_WM_STATE_MODAL");
}

void giveOwner(::Display* display, ::Window window, juce::Component& component)
{
    const auto owner = ownerFor(component);
    if (owner != 0 && owner != window && owner != currentOwnerOf(display, window))
        XSetTransientForHint(display, window, owner);
}

// The showing windows whose owners have gone (closed, or hidden) get new ones.
void renewLostOwners(::Display* display, ::Window mapped)
{
    for (int index = 0; index < juce::ComponentPeer::getNumPeers(); ++index)
    {
        auto* peer = juce::ComponentPeer::getPeer(index);
        if (peer == nullptr || !isManagedPeer(*peer) || handleOf(*peer) == mapped || !peer->getComponent().isVisible())
            continue;
        if (ownerFor(peer->getComponent()) != 0 && !hasShowingOwner(display, handleOf(*peer)))
            giveOwner(display, handleOf(*peer), peer->getComponent());
    }
}

// JUCE maps a window also while it keeps it hidden, as it rebuilds it (for a native title bar, say): that one is
// still to become what it will be, and gets its owner as it is shown.
void mapWindowWithOwner(::Display* display, ::Window window)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        if (auto* peer = managedPeerOf(window); peer != nullptr && peer->getComponent().isVisible())
        {
            auto& component = peer->getComponent();
            if (isModal(component))
                makeModalDialog(display, window, component);
            giveOwner(display, window, component);
            renewLostOwners(display, window);
        }
    MapWindowHook::replaced()(display, window);
}
} // namespace

class VxWindowOwners::MapWatch : private juce::FocusChangeListener
{
public:
    MapWatch() { juce::Desktop::getInstance().addFocusChangeListener(this); }
    ~MapWatch() override { juce::Desktop::getInstance().removeFocusChangeListener(this); }

    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

private:
    void globalFocusChanged(juce::Component* focused) override
    {
        if (auto* window = keysWindowOf(focused))
            lastKeysWindow = window;
    }

    // JUCE opens its display with its first window, which is to be watched too.
    [[maybe_unused]] juce::XWindowSystem* m_window_system = juce::XWindowSystem::getInstance();
    MapWindowHook m_hook{&mapWindowWithOwner};
};

VxWindowOwners::VxWindowOwners(juce::Component& mainWindow)
    : m_map_watch(std::make_unique<MapWatch>())
{
    ownMainWindow = &mainWindow;
    foreignMainWindow = 0;
}

VxWindowOwners::VxWindowOwners(unsigned long foreignWindow)
    : m_map_watch(std::make_unique<MapWatch>())
{
    ownMainWindow = nullptr;
    foreignMainWindow = static_cast<::Window>(foreignWindow);
}

VxWindowOwners::~VxWindowOwners()
{
    m_map_watch.reset();
    ownMainWindow = nullptr;
    foreignMainWindow = 0;
    lastKeysWindow = nullptr;
}
} // namespace VX::UI

#include "UserInterface/Windows/WebBrowser/VxEscapeKeyGrab.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace VX::UI
{
namespace
{
constexpr xcb_keysym_t escapeKeysym = 0xff1b;

// The key codes are the server's: the same for every connection.
xcb_keycode_t findEscapeKeycode(xcb_connection_t* connection)
{
    const auto* setup = xcb_get_setup(connection);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    if (reply == nullptr)
        return 0;
    const auto* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    const int perKeycode = std::max<int>(reply->keysyms_per_keycode, 1);
    xcb_keycode_t found = 0;
    for (int i = 0; found == 0 && i < length; ++i)
        if (keysyms[i] == escapeKeysym)
            found = static_cast<xcb_keycode_t>(setup->min_keycode + i / perKeycode);
    std::free(reply);
    return found;
}
} // namespace

struct VxEscapeKeyGrab::Grab
{
    Grab(xcb_connection_t* connectionToUse, std::function<void()> onEscapeToUse)
        : connection(connectionToUse), onEscape(std::move(onEscapeToUse))
    {
    }
    ~Grab()
    {
        if (descriptor >= 0)
            juce::LinuxEventLoop::unregisterFdCallback(descriptor);
        // Ends the grab with the connection.
        xcb_disconnect(connection);
    }

    // The connection asks for nothing but the grab's keys.
    void readEvents()
    {
        bool escape = false;
        while (auto* event = xcb_poll_for_event(connection))
        {
            escape = escape || (event->response_type & 0x7f) == XCB_KEY_PRESS;
            std::free(event);
        }
        if (xcb_connection_has_error(connection) != 0 && descriptor >= 0)
        {
            // A closed connection stays readable: it is not watched any longer.
            juce::LinuxEventLoop::unregisterFdCallback(descriptor);
            descriptor = -1;
        }
        if (escape)
            onEscape();
    }

    xcb_connection_t* connection;
    std::function<void()> onEscape;
    int descriptor = -1;
};

VxEscapeKeyGrab::VxEscapeKeyGrab(juce::ComponentPeer& window, std::function<void()> onEscape)
    : m_window(window.getNativeHandle())
{
    auto* connection = xcb_connect(nullptr, nullptr);
    auto grab = std::make_shared<Grab>(connection, std::move(onEscape));
    const auto keycode = xcb_connection_has_error(connection) == 0 ? findEscapeKeycode(connection) : 0;
    if (keycode == 0 || m_window == nullptr)
        return;
    const auto xWindow = static_cast<xcb_window_t>(reinterpret_cast<std::uintptr_t>(m_window));
    // Any modifiers: Escape with Num Lock or Caps Lock on is still Escape.
    if (auto* error = xcb_request_check(connection, xcb_grab_key_checked(connection, 0, xWindow, XCB_MOD_MASK_ANY,
                                                                          keycode, XCB_GRAB_MODE_ASYNC,
                                                                          XCB_GRAB_MODE_ASYNC)))
    {
        std::free(error);
        return;
    }
    grab->descriptor = xcb_get_file_descriptor(connection);
    // The callback may outlive this object within a pass of the dispatch loop: it holds the grab only weakly.
    juce::LinuxEventLoop::registerFdCallback(grab->descriptor, [weak = std::weak_ptr<Grab>(grab)](int) {
        if (const auto held = weak.lock())
            held->readEvents();
    });
    m_grab = std::move(grab);
}

VxEscapeKeyGrab::~VxEscapeKeyGrab() = default;
} // namespace VX::UI

/*
 * Keeps the one style and the one look and feel that the tests share, and turns a test's gestures
 * into mouse events at a window's peer. Both objects sit in function-local slots, filled on first
 * use and emptied by a global test environment once the tests are over. Button gestures are built
 * from send, which converts the position to window coordinates and stamps the event from a
 * process-wide clock that runs on across tests.
 */
#include "UserInterface/StyledComponentFixture.h"

#include <memory>

namespace Quorvin::Test
{
namespace
{
std::unique_ptr<VX::UI::Style::VxStyle>& sharedStyleSlot()
{
    static std::unique_ptr<VX::UI::Style::VxStyle> style;
    return style;
}

std::unique_ptr<VX::UI::VxLookAndFeel>& sharedLookAndFeelSlot()
{
    static std::unique_ptr<VX::UI::VxLookAndFeel> lookAndFeel;
    return lookAndFeel;
}

// Releases the shared look and feel and style after the last test, while a message loop still exists.
class SharedStyleRelease : public testing::Environment
{
public:
    void TearDown() override
    {
        // The fixtures' own message loops have ended by now, so one is opened for the release. The
        // look and feel goes first, as it was made while the style was there.
        const juce::ScopedJuceInitialiser_GUI juce;
        sharedLookAndFeelSlot().reset();
        sharedStyleSlot().reset();
    }
};

[[maybe_unused]] testing::Environment* const sharedStyleRelease =
    testing::AddGlobalTestEnvironment(new SharedStyleRelease);

juce::int64 nextMouseEventTime(juce::int64 advance)
{
    // Reads the real time once and then moves only by the steps asked for, so the gap between two
    // events does not depend on how fast a test runs.
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += advance;
    return time;
}

// In milliseconds: a second is longer than JUCE's double-click time, 20 is well within it.
constexpr juce::int64 separateGesture = 1000;
constexpr juce::int64 sameGesture = 20;
} // namespace

VX::UI::Style::VxStyle& sharedStyle()
{
    auto& style = sharedStyleSlot();
    if (style == nullptr)
    {
        style = std::make_unique<VX::UI::Style::VxStyle>();
        style->setRunLevel(Interfaceable::Initializing);
    }
    return *style;
}

VX::UI::VxLookAndFeel& sharedLookAndFeel()
{
    auto& lookAndFeel = sharedLookAndFeelSlot();
    if (lookAndFeel == nullptr)
        lookAndFeel = std::make_unique<VX::UI::VxLookAndFeel>();
    return *lookAndFeel;
}

MouseDriver::MouseDriver(juce::Component& component, juce::Rectangle<int> windowBounds) : m_component(component)
{
    m_window.setBounds(windowBounds);
    m_window.addAndMakeVisible(component);
    m_window.addToDesktop(0);
    m_window.setVisible(true);
}

MouseDriver::~MouseDriver()
{
    // The component belongs to the test, so it is only detached here, not deleted.
    m_window.removeChildComponent(&m_component);
    m_window.removeFromDesktop();
}

void MouseDriver::send(juce::Point<float> position, juce::ModifierKeys mods, juce::int64 advance)
{
    const auto inWindow = m_window.getLocalPoint(&m_component, position);
    m_window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, nextMouseEventTime(advance));
}

void MouseDriver::press(juce::Point<float> position, juce::ModifierKeys extra)
{
    // The move without buttons carries the second's pause; the press follows it by 20 ms.
    send(position, {}, separateGesture);
    send(position, extra.withFlags(juce::ModifierKeys::leftButtonModifier), sameGesture);
}

void MouseDriver::dragTo(juce::Point<float> position, juce::ModifierKeys extra)
{
    // Keyboard modifiers of a mouse event come from the process-wide current modifiers.
    const auto previous = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = extra;
    send(position, extra.withFlags(juce::ModifierKeys::leftButtonModifier), sameGesture);
    juce::ModifierKeys::currentModifiers = previous;
}

void MouseDriver::release(juce::Point<float> position)
{
    send(position, {}, sameGesture);
}

void MouseDriver::click(juce::Point<float> position)
{
    press(position);
    release(position);
}

void MouseDriver::doubleClick(juce::Point<float> position)
{
    click(position);
    // Not press, whose pause would make this a separate click: here the second press comes 40 ms
    // after the first.
    send(position, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), sameGesture);
    release(position);
}

void MouseDriver::wheel(juce::Point<float> position, float deltaX, float deltaY)
{
    send(position, {}, separateGesture);
    juce::MouseWheelDetails details{};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    m_window.getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                                         m_window.getLocalPoint(&m_component, position),
                                         nextMouseEventTime(sameGesture), details);
}

juce::uint32 pixelOf(const juce::Image& snapshot, int x, int y)
{
    return snapshot.getPixelAt(x, y).getARGB();
}
} // namespace Quorvin::Test

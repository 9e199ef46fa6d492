#include "UserInterface/Controls/VxDefaultButtonKey.h"

namespace VX::UI
{
namespace
{
const juce::Identifier defaultButtonKeyProperty("VxDefaultButtonKey");
} // namespace

void VxDefaultButtonKey::makeDefault(juce::Button& button)
{
    button.addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    if (!button.getProperties().contains(defaultButtonKeyProperty))
        button.getProperties().set(defaultButtonKeyProperty, juce::var(new VxDefaultButtonKey(button)));
}

VxDefaultButtonKey::VxDefaultButtonKey(juce::Button& button) : m_button(&button)
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

VxDefaultButtonKey::~VxDefaultButtonKey()
{
    releaseGuarded();
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void VxDefaultButtonKey::globalFocusChanged(juce::Component* focused)
{
    releaseGuarded();
    if (m_button == nullptr || !takesReturnItself(focused)
        || focused->getTopLevelComponent() != m_button->getTopLevelComponent())
        return;
    m_guarded = focused;
    focused->addKeyListener(this);
}

void VxDefaultButtonKey::releaseGuarded()
{
    if (m_guarded != nullptr)
        m_guarded->removeKeyListener(this);
    m_guarded = nullptr;
    m_return_kept = false;
}

// Taking the key here keeps it from the focused button; the default button clicks when the key is released. A
// push button other than the default keeps Return as its own click, and a disabled default button takes no key.
bool VxDefaultButtonKey::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    return m_button != nullptr && m_button->isEnabled() && m_button->isShowing()
           && m_button->isRegisteredForShortcut(key) && leavesReturnToDefault(origin);
}

// The default button clicks on the release of its key, whoever took the press: while another push button or a
// drop-down has the focus, the changes of Return stay with it.
bool VxDefaultButtonKey::keyStateChanged(bool isKeyDown, juce::Component* origin)
{
    const bool returnDown = juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::returnKey);
    // Another key's press tells that the release of a kept Return went elsewhere (into a drop-down's list).
    const bool returnChanged = returnDown || (m_return_kept && !isKeyDown);
    const bool kept = returnChanged && m_button != nullptr
                      && m_button->isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::returnKey))
                      && !leavesReturnToDefault(origin);
    m_return_kept = returnDown && kept;
    return kept;
}

bool VxDefaultButtonKey::takesReturnItself(const juce::Component* focused)
{
    return dynamic_cast<const juce::Button*>(focused) != nullptr || dynamic_cast<const juce::ComboBox*>(focused) != nullptr;
}

bool VxDefaultButtonKey::leavesReturnToDefault(const juce::Component* focused) const
{
    const auto* button = dynamic_cast<const juce::Button*>(focused);
    return button != nullptr && (button == m_button.getComponent() || button->isToggleable());
}
} // namespace VX::UI

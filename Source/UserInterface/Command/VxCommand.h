#pragma once

#include "UserInterface/Command/ICommand.h"
#include "UserInterface/Command/ICommandModifier.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "Utilities/VxFunctor.h"

#include <cstdint>
#include <functional>

namespace VX::UI
{
// Modifier flags of a default key, in its high 32 bits.
inline constexpr std::uint32_t CommandKeyShift = 1;
inline constexpr std::uint32_t CommandKeyCtrl = 2;
inline constexpr std::uint32_t CommandKeyAlt = 4;

constexpr std::uint64_t makeCommandKey(int keyCode, std::uint32_t modifiers = 0)
{
    return (static_cast<std::uint64_t>(modifiers) << 32u) | static_cast<std::uint32_t>(keyCode);
}

// One command of the table: an action with its enabled (initially true) and ticked (initially false) state.
class VxCommand : public ICommand, public ICommandModifier, public Util::VxFunctor
{
public:
    VxCommand(VxCommandIdentifier id, juce::String name, std::uint64_t key, std::function<void()> action);

    // Logs "Executing command <name>"; runs the action only while the command is enabled.
    void execute() override;
    bool isEnabled() const override { return m_enabled; }
    bool isTicked() const override { return m_ticked; }
    juce::String getName() const override { return m_name; }
    std::uint64_t getKey() const override { return m_key; }

    void setEnabled(bool enabled) override { m_enabled = enabled; }
    void setTicked(bool ticked) override { m_ticked = ticked; }

private:
    VxCommandIdentifier m_id;
    juce::String m_name;
    std::uint64_t m_key;
    bool m_enabled = true;
    bool m_ticked = false;
};
} // namespace VX::UI

#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace VX::UI
{
// A command as the command handler offers it: its action, its state, its display name and default key.
class ICommand
{
public:
    virtual ~ICommand() = default;
    virtual void execute() = 0;
    virtual bool isEnabled() const = 0;
    virtual bool isTicked() const = 0;
    virtual juce::String getName() const = 0;
    // Low 32 bits: key code; high 32 bits: modifier flags (1 Shift, 2 Ctrl, 4 Alt); 0: no default key.
    virtual std::uint64_t getKey() const = 0;
};
} // namespace VX::UI

#pragma once

namespace VX::UI
{
// The state setters of a command; only the command handler calls them.
class ICommandModifier
{
public:
    virtual ~ICommandModifier() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setTicked(bool ticked) = 0;
};
} // namespace VX::UI

#pragma once

#include "InterfaceManagement/Interfaceable.h"
#include "UserInterface/Command/VxCommandIdentifier.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The owner of the application's commands: the only command target of the command manager. Other parts
// change command states only by posting the command messages (35 to 40).
class VxICommandHandler : public Interfaceable, public InterfaceClass<VxICommandHandler>
{
public:
    ~VxICommandHandler() override = default;
    virtual juce::ApplicationCommandManager& getCommandManager() = 0;
    // False for an id without a command.
    virtual bool isCommandEnabled(VxCommandIdentifier id) = 0;
};
} // namespace VX::UI

#pragma once

#include "Components/CommandLineHandler/VxCommandLineActionBase.h"

#include <map>
#include <string>

namespace VX::Lifecycle
{
// set-assert-mode (a): from the first command-line phase on, sets the assertion mode named by the value
// (a name, a beginning of one or one followed by more letters, case ignored).
class VxCommandLineAction_AssertMode : public VxCommandLineActionBase
{
public:
    VxCommandLineOptionType getOptionType() const override;
    int getActionId() const override;
    VxCommandLineOptionInfo getOptionInfo() const override;
    VxCommandLineCallback getCallback() const override;

    static void run(const std::string& value);
    // The mode of each value name, in ascending name order.
    static const std::map<std::string, int>& getAssertModeTable();
};
} // namespace VX::Lifecycle

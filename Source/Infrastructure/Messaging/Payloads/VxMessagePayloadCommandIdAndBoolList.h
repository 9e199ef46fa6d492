/*
 * Message payload holding two separate command lists, whose text gives just their sizes.
 */
#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadBase.h"
#include "UserInterface/Command/VxCommandIdentifier.h"

#include <string>
#include <utility>
#include <vector>

// The commands to switch on and the commands to switch off.
struct VxMessagePayloadCommandIdAndBoolList : public VxMessagePayloadBase
{
    // The lists are taken by value and moved in; they are not compared, so a command may stand in
    // both.
    VxMessagePayloadCommandIdAndBoolList(std::vector<VX::UI::VxCommandIdentifier> switchOn,
                                         std::vector<VX::UI::VxCommandIdentifier> switchOff)
        : m_switch_on(std::move(switchOn))
        , m_switch_off(std::move(switchOff))
    {
    }

    std::string toString() const override
    {
        // Three commands on and none off give "Num Cmds Enabled:3, Num Cmds Disabled:0".
        return "Num Cmds Enabled:" + std::to_string(m_switch_on.size()) +
               ", Num Cmds Disabled:" + std::to_string(m_switch_off.size());
    }

    std::vector<VX::UI::VxCommandIdentifier> m_switch_on;
    std::vector<VX::UI::VxCommandIdentifier> m_switch_off;
};

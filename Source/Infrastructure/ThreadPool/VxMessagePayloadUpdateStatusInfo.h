#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"

#include <string>

namespace VX::ThreadPool
{
// A status text and a progress value for the status section of the main window.
class VxMessagePayloadUpdateStatusInfo : public VxMessagePayloadParameterTemplate<std::string, double>
{
public:
    VxMessagePayloadUpdateStatusInfo(std::string text, double value)
        : VxMessagePayloadParameterTemplate<std::string, double>(std::move(text), value)
    {
    }

    std::string getText() const { return getParameter<0>(); }
    double getValue() const { return getParameter<1>(); }
};
} // namespace VX::ThreadPool

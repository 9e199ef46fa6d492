#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"

#include <functional>

namespace VX::ThreadPool
{
// The cancel action of the progress window and whether its cancel button is offered.
class VxMessagePayloadProgressWindowSettings : public VxMessagePayloadParameterTemplate<std::function<void()>, bool>
{
public:
    VxMessagePayloadProgressWindowSettings(std::function<void()> cancelFunction, bool cancelOffered)
        : VxMessagePayloadParameterTemplate<std::function<void()>, bool>(std::move(cancelFunction), cancelOffered)
    {
    }

    std::function<void()> getCancelFunction() const { return getParameter<0>(); }
    bool isCancelOffered() const { return getParameter<1>(); }
};
} // namespace VX::ThreadPool

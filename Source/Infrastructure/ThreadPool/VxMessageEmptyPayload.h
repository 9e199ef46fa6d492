#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadBase.h"

namespace VX::ThreadPool
{
// The payload of a thread-pool message that carries nothing.
class VxMessageEmptyPayload : public VxMessagePayloadBase
{
public:
    std::string toString() const override { return "Empty payload."; }
};
} // namespace VX::ThreadPool

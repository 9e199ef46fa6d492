#pragma once

#include "Components/Lifecycle/RunlevelHandler/VxRunlevelHandler.h"

namespace VX::Lifecycle
{
// Base of a class T that wants every run level: registers with the run-level handler while it exists.
// T implements setRunLevel.
template <typename T>
class VxRunlevelClient : public VxRunlevelClientBase
{
protected:
    VxRunlevelClient() { VxRunlevelHandler::getInstance().registerClient(this); }
    ~VxRunlevelClient() override { VxRunlevelHandler::getInstance().unregisterClient(this); }

public:
    VxRunlevelClient(const VxRunlevelClient&) = delete;
    VxRunlevelClient& operator=(const VxRunlevelClient&) = delete;
};
} // namespace VX::Lifecycle

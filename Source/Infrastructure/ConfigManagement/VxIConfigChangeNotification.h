#pragma once

#include "Infrastructure/ConfigManagement/ItemFlags.h"

#include <cstdint>

namespace VX::Config
{
// Receiver of configuration item changes.
class VxIConfigChangeNotification
{
public:
    virtual ~VxIConfigChangeNotification() = default;
    virtual void configItemChanged(std::int32_t itemId, VxConfigItemHandle& item) = 0;
};
} // namespace VX::Config

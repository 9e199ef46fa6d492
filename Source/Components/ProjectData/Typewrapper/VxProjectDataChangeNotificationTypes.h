#pragma once

#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Group.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Utilities/VxAssertUtils.h"

#include <memory>

namespace VX::Data
{
// The record in its concrete class; an empty pointer, after the assertion, when it is of another class.
template <typename T>
std::shared_ptr<T> castTo(const std::shared_ptr<VxNotificationData>& data)
{
    auto casted_ptr = std::dynamic_pointer_cast<T>(data);
    VX_ASSERT(casted_ptr.operator bool());
    return casted_ptr;
}
} // namespace VX::Data

#pragma once

#include "Components/ProjectData/VxItemId.h"

#include <optional>

namespace VX::Data
{
// The numbers a document may hold for an item whose own range is not the check at read: a length of either
// display-unit system (a switch of the units keeps a value that left the new range), or a count or measure
// that has no range, only a floor. Known from the item id alone, so that no copy or assignment of an item can
// lose it.
struct VxReadableRange
{
    double minimum;
    double maximum;

    // None for an item that its own range or pool checks.
    static std::optional<VxReadableRange> of(ItemId itemId);
};
} // namespace VX::Data

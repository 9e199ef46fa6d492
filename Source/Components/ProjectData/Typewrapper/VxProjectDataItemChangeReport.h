#pragma once

#include "Components/ProjectData/VxItemId.h"

namespace VX::Data
{
// Where every notified change of a project-data item goes: the item's id, the flags of the write and the
// change origin reach the registered project-data change-notification dispatcher, synchronously, on the
// calling thread. Throws the interface registry's "Interface not found: " when no dispatcher is registered.
void reportProjectDataItemChange(ItemId itemId, int flags, int origin);
} // namespace VX::Data

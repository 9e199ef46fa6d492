#pragma once

// Propagation control in one include: the inhibitor, the group change context and the inhibition of changes
// that are announced by a message.
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataGroupChangeContext.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataNotifyByMessage.h"

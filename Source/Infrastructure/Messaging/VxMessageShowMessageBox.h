#pragma once

#include "Infrastructure/Messaging/Payloads/VxMessagePayloadShowMessageBox.h"
#include "Infrastructure/Messaging/VxMessage.h"

using VxMessageShowMessageBox = VxMessage<VxMessageId::ShowMessageBox, VxMessagePayloadShowMessageBox, VxMessageFlags<0>>;

#pragma once

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Util/TypeName.h"
#include "Utilities/VxAssertUtils.h"

// The common base of every message receiver.
class VxMessageListenerBase
{
public:
    // Removes every callback of the object; reports the failed check when it had none. The receiver's type
    // is named in the log line only.
    template <typename T>
    static void unregisterMessageCallback(VxMessageListenerBase* object)
    {
        StringConcatCustom text;
        text.appendCString("Unregister callbacks for receiver");
        text.append(Ostrel::Lib::Util::typeNameOf<T>());
        logMessage(LogLevelTrace, VxLogCategory::Messaging, text);

        if (!(VxMessageHandler::unregisterReceiver(object) > 0))
            VX::Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(),
                                                      "VxMessageHandler::unregisterReceiver(object) > 0");
    }
};

// Base of a class T that receives messages: T registers its callbacks with itself (a T*) as the receiver,
// and they are removed when it is destroyed.
template <typename T>
class VxMessageListener : public VxMessageListenerBase
{
public:
    virtual ~VxMessageListener()
    {
        // Whatever the assertion mode makes of a failed unregistration, nothing may leave a destructor.
        try
        {
            // T is already destroyed here: its callbacks are found by this base, not by a cast to T.
            unregisterMessageCallback<T>(this);
        }
        catch (...)
        {
        }
    }
};

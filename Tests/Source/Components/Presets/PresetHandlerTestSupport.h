/*
 * Lets tests call handler operations that are closed to them and see what the handler announces.
 * The access class forwards each call to the handler it is given and keeps no state. The receiver
 * subscribes to the presets-changed message and appends the flags and id of each one in order of
 * arrival, so a test can compare the list with ReceivedChange values.
 */
#pragma once

#include "Components/Presets/detail/VxPresetHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Utilities/VxUuid.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

namespace VX::Preset
{
// Reaches the handler's private operations and members for the tests.
class VxPresetHandlerTestAccess
{
public:
    static void postPresetsChanged(VxPresetHandler& handler, std::uint32_t flags, const Util::VxUuid& id)
    {
        // The cast lets a test post several bits as one value, such as 64 | 8 = 72.
        handler.postPresetsChanged(VxPresetHandler::ChangedFlags(static_cast<PresetsChangedType>(flags)), id);
    }
    static void addPendingChange(VxPresetHandler& handler, PresetsChangedType flag)
    {
        handler.addPendingChange(flag);
    }
    static Result addPresetItem(VxPresetHandler& handler, VxPresetHandler::ItemPtr item)
    {
        return handler.addPresetItem(std::move(item));
    }
    static Result savePresetToDisk(VxPresetHandler& handler, VxPresetHandler::ItemPtr item)
    {
        return handler.savePresetToDisk(std::move(item));
    }
    static Result deletePresetFromDisk(VxPresetHandler& handler, VxPresetHandler::ItemPtr item)
    {
        return handler.deletePresetFromDisk(std::move(item));
    }
    static std::size_t itemCount(VxPresetHandler& handler) { return handler.m_preset_item_container.size(); }
    // The container's own item; empty when none has the id.
    static VxPresetHandler::ItemPtr item(VxPresetHandler& handler, const Util::VxUuid& id)
    {
        return handler.m_preset_item_container.getPresetItem(id, true);
    }
};
} // namespace VX::Preset

namespace Quorvin::Test
{
// One PresetsChanged as a receiver sees it: the flags and the preset id.
struct ReceivedChange
{
    std::uint32_t flags;
    VX::Util::VxUuid id;
    bool operator==(const ReceivedChange& other) const { return flags == other.flags && id == other.id; }
};

// googletest prints a change through this operator when a comparison fails; the flags appear in
// decimal.
inline std::ostream& operator<<(std::ostream& stream, const ReceivedChange& change)
{
    return stream << change.flags << "/" << change.id.getAbbreviatedString();
}

// Stands for the preset sections of the main window.
class PresetsChangedReceiver : public VxMessageListener<PresetsChangedReceiver>
{
public:
    // The callback is bound to this object's address, so a receiver has to stay where it was built
    // and must not be copied or moved.
    PresetsChangedReceiver() { VxMessageHandler::registerMessageCallback(this, &PresetsChangedReceiver::onChanged); }
    void onChanged(const VxMessagePresetsChanged& message)
    {
        m_received.push_back({message.getPayload().getParameter<0>().getValue(), message.getPayload().getParameter<1>()});
    }

    std::vector<ReceivedChange> m_received;
};
} // namespace Quorvin::Test

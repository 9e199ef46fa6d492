/*
 * Ties each built-in id to its concrete item type at compile time, so that callers name an id and
 * get back a correctly typed pointer. The aliases name the item types, the macro turns each list
 * entry into a specialisation of VxConfigItemTypeOf, and getConfigItem reads that specialisation
 * to call the typed registry lookup. The primary template is declared without a definition, so an
 * id without an entry fails to compile instead of failing at run time.
 */
#pragma once

#include "Infrastructure/ConfigManagement/VxConfigItem.h"
#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxProjectFileVersion.h"
#include "Typewrapper/Const.h"
#include "Typewrapper/JuceArray.h"
#include "Typewrapper/Unit.h"
#include "Typewrapper/ValueRange.h"
#include "Utilities/VxUnits.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

namespace VX::Config
{
using VxConfigItemUInt64 = VxConfigItem<std::uint64_t>;
using VxConfigItemUInt32 = VxConfigItem<std::uint32_t>;
using VxConfigItemInt = VxConfigItem<int>;
using VxConfigItemBool = VxConfigItem<bool>;
using VxConfigItemDouble = VxConfigItem<double>;
using VxConfigItemStdString = VxConfigItem<std::string>;
using VxConfigItemJuceString = VxConfigItem<juce::String>;
using VxConfigItemDecibelRange =
    VxConfigItem<Util::Units::decibel_t, Ostrel::Typewrapper::Unit, Ostrel::Typewrapper::ValueRange>;
using VxConfigItemMilliseconds = VxConfigItem<units::time::millisecond_t, Ostrel::Typewrapper::Unit>;
using VxConfigItemDoubleArray = VxConfigItem<juce::Array<double>, Ostrel::Typewrapper::JuceArray>;
using VxConfigItemProjectFileVersion =
    VxConfigItem<ProjectHandling::VxProjectFileVersion, Ostrel::Typewrapper::Const>;

// The item type of each id, so that a lookup names the id only: getConfigItem<VxConfigItemType<Id>>(Id).
template <std::int32_t Id>
struct VxConfigItemTypeOf;

// Takes the bare enumerator name and adds the VxConfigItemId scope itself. The closing semicolon
// is left to the place of use, and the macro is undefined after the list so that it does not reach
// files that include this header.
#define VX_CONFIG_ITEM_TYPE(itemId, ItemType)                                                                          \
    template <>                                                                                                        \
    struct VxConfigItemTypeOf<VxConfigItemId::itemId>                                                                  \
    {                                                                                                                  \
        using type = ItemType;                                                                                         \
    }

// An entry must name the same type as the matching member of VxConfigManager. A mismatch still
// compiles, but the registry compares types exactly, so the lookup would return null.
VX_CONFIG_ITEM_TYPE(MinFreeDiskSpace, VxConfigItemUInt64);
VX_CONFIG_ITEM_TYPE(ProjectFileExtension, VxConfigItemStdString);
VX_CONFIG_ITEM_TYPE(PresetFileExtension, VxConfigItemStdString);
VX_CONFIG_ITEM_TYPE(ReservedFlag4, VxConfigItemBool);
VX_CONFIG_ITEM_TYPE(PlaybackRefreshRate, VxConfigItemInt);
VX_CONFIG_ITEM_TYPE(MaxPresetCount, VxConfigItemInt);
VX_CONFIG_ITEM_TYPE(MaxSideCount, VxConfigItemInt);
VX_CONFIG_ITEM_TYPE(EffectGainRange, VxConfigItemDecibelRange);
VX_CONFIG_ITEM_TYPE(QuitInProgress, VxConfigItemBool);
VX_CONFIG_ITEM_TYPE(SaveProjectInBackground, VxConfigItemBool);
VX_CONFIG_ITEM_TYPE(SupportedSampleRates, VxConfigItemDoubleArray);
VX_CONFIG_ITEM_TYPE(DefaultInputSensitivity, VxConfigItemDouble);
VX_CONFIG_ITEM_TYPE(ProjectFileVersion, VxConfigItemProjectFileVersion);
VX_CONFIG_ITEM_TYPE(ReservedCount14, VxConfigItemUInt32);
VX_CONFIG_ITEM_TYPE(GrooveFileVersion, VxConfigItemUInt32);
VX_CONFIG_ITEM_TYPE(IssueClusterTimeUnit, VxConfigItemMilliseconds);
VX_CONFIG_ITEM_TYPE(IssueClusterDistanceLand, VxConfigItemInt);
VX_CONFIG_ITEM_TYPE(IssueClusterDistanceWidth, VxConfigItemInt);
VX_CONFIG_ITEM_TYPE(IssueClusterDistanceDepth, VxConfigItemInt);
VX_CONFIG_ITEM_TYPE(IssueClusterDistanceVelocity, VxConfigItemInt);
VX_CONFIG_ITEM_TYPE(CrashLogUploadUrl, VxConfigItemJuceString);
VX_CONFIG_ITEM_TYPE(UpdatePageUrl, VxConfigItemJuceString);
VX_CONFIG_ITEM_TYPE(UnattendedMode, VxConfigItemBool);
VX_CONFIG_ITEM_TYPE(ShowDebugErrorText, VxConfigItemBool);

#undef VX_CONFIG_ITEM_TYPE

template <std::int32_t Id>
using VxConfigItemType = typename VxConfigItemTypeOf<Id>::type;

// The registered item of a built-in id, or none while no configuration manager exists.
template <std::int32_t Id>
VxConfigItemType<Id>* getConfigItem()
{
    // A type as template argument selects the registry's overload, so this is not a recursion. For
    // MaxPresetCount the type is VxConfigItemInt and the key is 6, and the item is found only if
    // it was registered with both.
    return getConfigItem<VxConfigItemType<Id>>(Id);
}
} // namespace VX::Config

/*
 * Gives access to the preset documents embedded as BinaryData, as pointers to their text, without
 * copying or parsing them.
 */
#include "Components/Presets/detail/VxFactoryPresetTexts.h"

#include <BinaryData.h>

namespace VX::Preset
{
const std::vector<const char*>& VxFactoryPresetTexts::getTexts()
{
    // Filled on the first call and shared afterwards; the order of the entries is the order in
    // which the presets get loaded.
    static const std::vector<const char*> texts{BinaryData::VMS80_LP_DIN_json,
                                                BinaryData::VMS80_LP_LongCut_DIN_json,
                                                BinaryData::VMS80_LP_Manual_Pitch_DIN_json,
                                                BinaryData::VMS80_Single_DIN_json,
                                                BinaryData::VMS80_LP_NAB_json,
                                                BinaryData::VMS80_LP_LongCut_NAB_json,
                                                BinaryData::VMS80_LP_Manual_Pitch_NAB_json,
                                                BinaryData::VMS80_Single_NAB_json};
    return texts;
}
} // namespace VX::Preset

#pragma once

#include "Components/Presets/detail/VxPresetItem.h"

#include <iosfwd>

namespace VX::Preset
{
// One preset item as one JSON document: the item under "preset", its record as a shared pointer under
// "preset_data", its project settings under "settings"; every class with version 200, indentation by four
// blanks, line feeds and no line end after the closing brace. Reading looks members up by name, ignores
// unknown ones and compares no class version.
class VxPresetDocument
{
public:
    static void write(std::ostream& stream, const VxPresetItem& item);
    // Throws on text that is not such a document; the item may then be partly read.
    static void read(std::istream& stream, VxPresetItem& item);
};
} // namespace VX::Preset

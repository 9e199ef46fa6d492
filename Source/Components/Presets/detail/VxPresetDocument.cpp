#include "Components/Presets/detail/VxPresetDocument.h"

#include "Components/ProjectData/Serialization/VxJsonClassVersions.h"
#include "Components/ProjectData/Serialization/VxJsonInputDocument.h"
#include "Components/ProjectData/Serialization/VxJsonItemSerialization.h"
#include "Components/ProjectData/Serialization/VxProjectSettingSerializer_v200.h"
#include "Utilities/VxAssertUtils.h"

#include <cereal/archives/json.hpp>
#include <cereal/cereal.hpp>
#include <cereal/types/memory.hpp>
#include <juce_core/juce_core.h>

#include <istream>
#include <iterator>
#include <ostream>
#include <string>

CEREAL_CLASS_VERSION(VX::Preset::VxPresetItem, 200)
CEREAL_CLASS_VERSION(VX::Preset::VxPreset, 200)

namespace VX::Preset
{
namespace
{
// A record without a description, as other tools write one, has the empty description of a new record; one of
// another kind than a text is refused like any mistyped member. A member the archive does not find leaves it where
// it was, so the members after it are read as usual.
void readDescription(cereal::JSONInputArchive& archive, std::string& description)
{
    try
    {
        archive(cereal::make_nvp("description", description));
    }
    catch (const cereal::RapidJSONException&)
    {
        throw;
    }
    catch (const cereal::Exception&)
    {
        description.clear();
    }
}
} // namespace

void VxPreset::save(cereal::JSONOutputArchive& archive, std::uint32_t) const
{
    archive(cereal::make_nvp("preset_name", Util::VxUtf8Text::repaired(m_name)),
            cereal::make_nvp("description", Util::VxUtf8Text::repaired(m_description)),
            cereal::make_nvp("id", m_id.toStdString()), cereal::make_nvp("position_index", m_position_index));
    VX_POSTCONDITION(m_position_index >= 0);
}

void VxPreset::load(cereal::JSONInputArchive& archive, std::uint32_t)
{
    std::string id_text;
    archive(cereal::make_nvp("preset_name", m_name));
    readDescription(archive, m_description);
    archive(cereal::make_nvp("id", id_text), cereal::make_nvp("position_index", m_position_index));
    Data::detail::refuseOverlongText("preset_name", m_name);
    m_id = Util::VxUuid(juce::String::fromUTF8(id_text.c_str(), static_cast<int>(id_text.size())));
    if (m_position_index < 0 || m_position_index > MaximumStoredPositionIndex)
    {
        // A place no list has: the preset is read unplaced, and the container places it after the others.
        StringConcatCustom text;
        text.appendCString("The stored position_index ");
        text.appendInt(m_position_index);
        text.appendCString(" of the preset ");
        text.append(m_name);
        text.appendCString(" lies outside its range; the preset is placed after the others.");
        logMessage(LogLevelWarning, VxLogCategory::Preset, text);
        m_position_index = -1;
    }
}

void VxPresetItem::save(cereal::JSONOutputArchive& archive, std::uint32_t) const
{
    archive(cereal::make_nvp("preset_data", m_preset));
    Data::saveProjectSettings(archive, "settings", m_settings);
}

void VxPresetItem::load(cereal::JSONInputArchive& archive, std::uint32_t)
{
    archive(cereal::make_nvp("preset_data", m_preset));
    Data::loadProjectSettings(archive, "settings", m_settings);
}

void VxPresetDocument::write(std::ostream& stream, const VxPresetItem& item)
{
    const cereal::JSONOutputArchive::Options options(324, cereal::JSONOutputArchive::Options::IndentChar::space, 4);
    cereal::JSONOutputArchive archive(stream, options);
    archive(cereal::make_nvp("preset", item));
}

void VxPresetDocument::read(std::istream& stream, VxPresetItem& item)
{
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    Data::VxJsonInputDocument(text).read([&item](cereal::JSONInputArchive& archive) { archive(cereal::make_nvp("preset", item)); });
    if (item.getPresetPtr() == nullptr)
        throw cereal::Exception("The preset document holds no preset.");
}
} // namespace VX::Preset

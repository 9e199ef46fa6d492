/*
 * Turns the project settings into JSON and back through cereal, which finds the save and load
 * overloads here by argument type. A call enters with a key, the settings object hands its three
 * groups to the serializer class, and each group's overload handles its own items, so control goes
 * down one object at a time, for example "project_settings", "layout", "lathe". Loading takes the
 * same way and writes straight into the caller's settings. The innermost groups are plain lists of
 * items except the lathe, whose model and pitch computer must form a supported pair.
 */
#include "Components/ProjectData/Serialization/VxProjectSettingSerializer_v200.h"

#include "Components/ProjectData/Serialization/VxJsonClassVersions.h"
#include "Components/ProjectData/Serialization/VxJsonItemSerialization.h"
#include "SignalProcessing/Layout/VxGrooveLayoutInputs.h"

namespace VX::Data
{
// Each settings group is an object of its class, written and read member by member in a fixed order.

void save(cereal::JSONOutputArchive& archive, const VxLatheSettings& lathe, std::uint32_t)
{
    // The model and the pitch computer go first because load settles the two together before it
    // reads the other lathe items.
    saveProjectDataItem(archive, lathe.m_lathe_model);
    saveProjectDataItem(archive, lathe.m_pitch_computer);
    saveProjectDataItem(archive, lathe.m_input_sensitivity);
    saveProjectDataItem(archive, lathe.m_velocity_calibration);
    saveProjectDataItem(archive, lathe.m_peak_velocity);
}

namespace
{
// The name goes in as it stands, without escaping, so a quotation mark inside a stored name
// appears bare in the message.
std::string quotedStoredName(const std::string& name)
{
    return "\"" + name + "\"";
}

// Serves both enumerations of the pair, so the warnings name a lathe and a pitch computer in the
// same way.
template <typename Enum>
std::string nameOfPairMember(Enum value)
{
    return std::string(getEnumValueName(value));
}

// Call this while both members still hold their old values: the kept pair is read from the lathe
// settings, while the two names are those the document stored.
void logLathePairKept(const VxLatheSettings& lathe, const std::string& latheName, const std::string& computerName)
{
    StringConcatCustom text;
    text.appendCString("The stored value ");
    text.append(quotedStoredName(latheName));
    text.appendCString(" of LatheModel is none of its item's values; LatheModel and PitchComputer keep their values, ");
    text.append(nameOfPairMember(lathe.m_lathe_model.valueAccessor()));
    text.appendCString(" and ");
    text.append(nameOfPairMember(lathe.m_pitch_computer.valueAccessor()));
    text.appendCString(", in place of the stored pair ");
    text.append(quotedStoredName(latheName));
    text.appendCString(" and ");
    text.append(quotedStoredName(computerName));
    text.appendCString(".");
    logMessage(LogLevelWarning, VxLogCategory::ProjectData, text);
}

// Call this after both members are assigned. The message takes the lathe and its pitch computer
// from the settings, so an earlier call would name the values from before the load.
void logPitchComputerOfLathe(const VxLatheSettings& lathe, const std::string& computerName)
{
    StringConcatCustom text;
    text.appendCString("The stored value ");
    text.append(quotedStoredName(computerName));
    text.appendCString(" of PitchComputer is none of its item's values; PitchComputer takes the one of the lathe ");
    text.append(nameOfPairMember(lathe.m_lathe_model.valueAccessor()));
    text.appendCString(", ");
    text.append(nameOfPairMember(lathe.m_pitch_computer.valueAccessor()));
    text.appendCString(".");
    logMessage(LogLevelWarning, VxLogCategory::ProjectData, text);
}

// A file of another release may name a lathe or pitch computer this one does not offer. It opens with a pair the
// layout supports: an unknown lathe leaves both members as they were, since the pair belongs together, and an
// unknown pitch computer follows the lathe as an edit of the lathe does.
void loadLatheAndPitchComputer(cereal::JSONInputArchive& archive, VxLatheSettings& lathe)
{
    // These receive the names as the document spells them, which the warnings need when a name
    // matches no value.
    std::string latheName;
    std::string computerName;
    // Both members are read before either is assigned. An unknown lathe can therefore discard a
    // pitch computer that is known by itself, and the warning can still quote both stored names.
    const auto latheModel = readEnumerationValue(archive, lathe.m_lathe_model, latheName);
    const auto computer = readEnumerationValue(archive, lathe.m_pitch_computer, computerName);
    if (!latheModel)
        return logLathePairKept(lathe, latheName, computerName);
    // From here on the lathe is known. If the pitch computer is known too, the stored pair is
    // taken unchanged, even one without a groove layout; the calling load makes that check.
    lathe.m_lathe_model.assign(*latheModel);
    if (computer)
    {
        lathe.m_pitch_computer.assign(*computer);
        return;
    }
    // The lathe's own pitch computer stands in for the unknown one. For a lathe that has none, the
    // new lathe stays assigned and the pitch computer is left to the general handling of unmatched
    // enumerations.
    const auto own = VxLatheSettings::pitchComputerOf(*latheModel);
    if (!own)
        return detail::keepUnmatchedEnumeration(lathe.m_pitch_computer, quotedStoredName(computerName));
    lathe.m_pitch_computer.assign(*own);
    logPitchComputerOfLathe(lathe, computerName);
}
} // namespace

void load(cereal::JSONInputArchive& archive, VxLatheSettings& lathe, std::uint32_t)
{
    // The pair is settled before the check below, so the check covers a stored pair, a completed
    // pair and a kept pair alike. When it throws, the lathe members may already have changed and
    // the three remaining items have not been read.
    loadLatheAndPitchComputer(archive, lathe);
    // A pair of offered values without a layout could never be processed.
    if (!SignalProcessing::isSupportedByGrooveLayout(lathe.m_lathe_model.valueAccessor(),
                                                     lathe.m_pitch_computer.valueAccessor()))
        throw VxRefusedDocumentContent("the pair of \"LatheModel\" and \"PitchComputer\" has no groove layout");
    loadItem(archive, lathe.m_input_sensitivity);
    loadProjectDataItem(archive, lathe.m_velocity_calibration);
    loadItem(archive, lathe.m_peak_velocity);
}

// Saving and loading are separate lists. A new pitch item needs a line in both, at the same place,
// or it is lost on the way through a document.
void save(cereal::JSONOutputArchive& archive, const VxPitchControlSettings& pitch, std::uint32_t)
{
    saveProjectDataItem(archive, pitch.m_automation_enabled);
    saveProjectDataItem(archive, pitch.m_min_land);
    saveProjectDataItem(archive, pitch.m_min_depth_reduction);
    saveProjectDataItem(archive, pitch.m_vertical_offset);
    saveProjectDataItem(archive, pitch.m_lateral_offset);
    saveProjectDataItem(archive, pitch.m_auto_echo);
    saveProjectDataItem(archive, pitch.m_pitch_control_algorithm);
    saveProjectDataItem(archive, pitch.m_pitch_control_mode);
}

// Saving uses one function for every item, but loading has two: the first six items here go
// through loadItem, the algorithm and the mode through loadProjectDataItem. Choose the reader for
// a new item by its kind.
void load(cereal::JSONInputArchive& archive, VxPitchControlSettings& pitch, std::uint32_t)
{
    loadItem(archive, pitch.m_automation_enabled);
    loadItem(archive, pitch.m_min_land);
    loadItem(archive, pitch.m_min_depth_reduction);
    loadItem(archive, pitch.m_vertical_offset);
    loadItem(archive, pitch.m_lateral_offset);
    loadItem(archive, pitch.m_auto_echo);
    loadProjectDataItem(archive, pitch.m_pitch_control_algorithm);
    loadProjectDataItem(archive, pitch.m_pitch_control_mode);
}

void save(cereal::JSONOutputArchive& archive, const VxRecordSettings& record, std::uint32_t)
{
    saveProjectDataItem(archive, record.m_record_layout);
    saveProjectDataItem(archive, record.m_playback_speed);
    saveProjectDataItem(archive, record.m_lead_in_start_diameter);
    saveProjectDataItem(archive, record.m_lead_in_end_diameter);
    saveProjectDataItem(archive, record.m_audio_end_diameter);
    saveProjectDataItem(archive, record.m_lock_out_diameter);
}

// Each item is read by itself. Unlike the lathe's pair, no code here ties one diameter to another.
void load(cereal::JSONInputArchive& archive, VxRecordSettings& record, std::uint32_t)
{
    loadProjectDataItem(archive, record.m_record_layout);
    loadProjectDataItem(archive, record.m_playback_speed);
    loadItem(archive, record.m_lead_in_start_diameter);
    loadItem(archive, record.m_lead_in_end_diameter);
    loadItem(archive, record.m_audio_end_diameter);
    loadItem(archive, record.m_lock_out_diameter);
}

// MinimumWidth is derived from the other widths and is not stored.
void save(cereal::JSONOutputArchive& archive, const VxGrooveSettings& groove, std::uint32_t)
{
    saveProjectDataItem(archive, groove.m_basic_width);
    saveProjectDataItem(archive, groove.m_second_width);
    saveProjectDataItem(archive, groove.m_safety_groove);
    saveProjectDataItem(archive, groove.m_lead_in_pitch);
    saveProjectDataItem(archive, groove.m_lead_in_second_width);
    saveProjectDataItem(archive, groove.m_lead_in_revolutions);
    saveProjectDataItem(archive, groove.m_marker_pitch);
    saveProjectDataItem(archive, groove.m_marker_time);
    saveProjectDataItem(archive, groove.m_marker_second_width);
    saveProjectDataItem(archive, groove.m_lead_out_pitch);
    saveProjectDataItem(archive, groove.m_lead_out_second_width);
}

// MinimumWidth has no line here either, so a value for it in a document is not read from this
// group.
void load(cereal::JSONInputArchive& archive, VxGrooveSettings& groove, std::uint32_t)
{
    loadItem(archive, groove.m_basic_width);
    loadItem(archive, groove.m_second_width);
    loadItem(archive, groove.m_safety_groove);
    loadItem(archive, groove.m_lead_in_pitch);
    loadItem(archive, groove.m_lead_in_second_width);
    loadItem(archive, groove.m_lead_in_revolutions);
    loadItem(archive, groove.m_marker_pitch);
    loadItem(archive, groove.m_marker_time);
    loadItem(archive, groove.m_marker_second_width);
    loadItem(archive, groove.m_lead_out_pitch);
    loadItem(archive, groove.m_lead_out_second_width);
}

void save(cereal::JSONOutputArchive& archive, const VxLayoutSettings& layout, std::uint32_t)
{
    // The names given here become the keys of nested objects. cereal then calls the save overload
    // of each member's type, which fills that object.
    archive(cereal::make_nvp("lathe", layout.m_lathe), cereal::make_nvp("pitch_control", layout.m_pitch_control),
            cereal::make_nvp("record", layout.m_record), cereal::make_nvp("groove", layout.m_groove));
}

void load(cereal::JSONInputArchive& archive, VxLayoutSettings& layout, std::uint32_t)
{
    // The keys must match those written by save. cereal throws when a named member is absent, so
    // renaming a key here makes existing documents unreadable.
    archive(cereal::make_nvp("lathe", layout.m_lathe), cereal::make_nvp("pitch_control", layout.m_pitch_control),
            cereal::make_nvp("record", layout.m_record), cereal::make_nvp("groove", layout.m_groove));
}

void save(cereal::JSONOutputArchive& archive, const VxAnalysisSettings& analysis, std::uint32_t)
{
    saveProjectDataItem(archive, analysis.m_issue_sorting);
    saveProjectDataItem(archive, analysis.m_issue_level_filter);
    saveProjectDataItem(archive, analysis.m_groove_width_warning_threshold);
    saveProjectDataItem(archive, analysis.m_groove_depth_warning_threshold);
    saveProjectDataItem(archive, analysis.m_land_width_warning_threshold);
    saveProjectDataItem(archive, analysis.m_stylus_velocity_warning_threshold);
}

// The sorting and the level filter use the same reader as the other enumerations, and the four
// thresholds use loadItem.
void load(cereal::JSONInputArchive& archive, VxAnalysisSettings& analysis, std::uint32_t)
{
    loadProjectDataItem(archive, analysis.m_issue_sorting);
    loadProjectDataItem(archive, analysis.m_issue_level_filter);
    loadItem(archive, analysis.m_groove_width_warning_threshold);
    loadItem(archive, analysis.m_groove_depth_warning_threshold);
    loadItem(archive, analysis.m_land_width_warning_threshold);
    loadItem(archive, analysis.m_stylus_velocity_warning_threshold);
}

void save(cereal::JSONOutputArchive& archive, const VxPreviewSettings& preview, std::uint32_t)
{
    saveProjectDataItem(archive, preview.m_preview_stylus);
    saveProjectDataItem(archive, preview.m_preview_cartridge);
}

// Both items must be present under their own keys, like the items of the other groups; the preview
// has no rule that links stylus and cartridge.
void load(cereal::JSONInputArchive& archive, VxPreviewSettings& preview, std::uint32_t)
{
    loadProjectDataItem(archive, preview.m_preview_stylus);
    loadProjectDataItem(archive, preview.m_preview_cartridge);
}

// The settings object itself: its members come from the serializer of this release, whatever version the
// document carries.
void save(cereal::JSONOutputArchive& archive, const VxProjectSettings& settings, std::uint32_t)
{
    // The unnamed last parameter is the class version cereal passes to versioned functions. It is
    // not used; the serializer gets the constant of this release instead.
    VxProjectSettingSerializer_v200(DocumentClassVersion).save(archive, settings);
}

void load(cereal::JSONInputArchive& archive, VxProjectSettings& settings, std::uint32_t)
{
    VxProjectSettingSerializer_v200(DocumentClassVersion).load(archive, settings);
}

// The version is only kept for getVersion. Neither save nor load branches on it, so the number
// passed in does not change the layout.
VxProjectSettingSerializer_v200::VxProjectSettingSerializer_v200(std::uint32_t version)
    : m_version(version)
{
}

// Writes the members only, into the object cereal has already opened. Passing the whole settings
// object to the archive here would call the free save again, which calls this method, without end.
void VxProjectSettingSerializer_v200::save(cereal::JSONOutputArchive& archive, const VxProjectSettings& settings) const
{
    archive(cereal::make_nvp("layout", settings.m_layout), cereal::make_nvp("analysis", settings.m_analysis),
            cereal::make_nvp("preview", settings.m_preview));
}

// The groups are loaded in turn into the caller's object, and exceptions pass through. If
// "analysis" fails, the layout has already been overwritten, so a caller that must keep its old
// settings should load into a separate object.
void VxProjectSettingSerializer_v200::load(cereal::JSONInputArchive& archive, VxProjectSettings& settings) const
{
    archive(cereal::make_nvp("layout", settings.m_layout), cereal::make_nvp("analysis", settings.m_analysis),
            cereal::make_nvp("preview", settings.m_preview));
}

// The key names the object that holds the three groups, and loading has to ask for the same key.
void saveProjectSettings(cereal::JSONOutputArchive& archive, const std::string& key, const VxProjectSettings& settings)
{
    archive(cereal::make_nvp(key, settings));
}

// An absent key ends in an exception from cereal before any group is read, so the settings are
// then unchanged.
void loadProjectSettings(cereal::JSONInputArchive& archive, const std::string& key, VxProjectSettings& settings)
{
    archive(cereal::make_nvp(key, settings));
}
} // namespace VX::Data

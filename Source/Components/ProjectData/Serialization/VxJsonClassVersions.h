#pragma once

// The class versions written into the JSON documents ("cereal_class_version" in the first object of a class).
// Every document class registers here, once; a class without an entry (the effects container, the effect
// kinds) has version 0.

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "Components/ProjectData/Issues/VxIssue.h"
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Sides/VxSideMetadata.h"
#include "Components/ProjectData/Tracks/VxTrack.h"

#include <cereal/cereal.hpp>

#include <cstdint>

namespace VX::Data
{
inline constexpr std::uint32_t DocumentClassVersion = 200;
} // namespace VX::Data

CEREAL_CLASS_VERSION(VX::Data::VxProjectMetadata, 200)
CEREAL_CLASS_VERSION(VX::Data::VxProjectSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxLayoutSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxLatheSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxPitchControlSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxRecordSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxGrooveSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxAnalysisSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxPreviewSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxSide, 200)
CEREAL_CLASS_VERSION(VX::Data::VxSideMetadata, 200)
CEREAL_CLASS_VERSION(VX::Data::VxTrack, 200)
CEREAL_CLASS_VERSION(VX::Data::VxApplicationSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxGeneralSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxProjectDataSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxExportSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxExportPreviewSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxExportLatheMasterSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxExportIssueSettings, 200)
CEREAL_CLASS_VERSION(VX::Data::VxIssue, 200)
CEREAL_CLASS_VERSION(VX::Data::VxAudioEffectBase, 200)

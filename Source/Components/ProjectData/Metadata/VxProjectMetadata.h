#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"

#include <juce_core/juce_core.h>

namespace VX::Data
{
// The descriptive data of a project: its identifier, title, number, artist, client and comments, and the
// title and identifier of the preset kept with it. A new project's title is the translated default title,
// while the title item's stored default stays empty.
struct VxProjectMetadata
{
    // Needs the text translation interface registered.
    VxProjectMetadata();

    // Copies the other's items as one group change; unless silent, announces it by ProjectMetadataChanged.
    void assign(const VxProjectMetadata& other, bool silent);

    juce::String getProjectTitle() const;

    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectMetadata);
    VxProjectDataUuid m_project_id{ItemId::ProjectId};
    VxProjectDataString m_project_title{ItemId::ProjectTitle, ""};
    VxProjectDataString m_project_number{ItemId::ProjectNumber, ""};
    VxProjectDataString m_project_artist{ItemId::ProjectArtist, ""};
    VxProjectDataString m_project_client{ItemId::ProjectClient, ""};
    VxProjectDataString m_project_comments{ItemId::ProjectComments, ""};
    VxProjectDataString m_project_preset_title{ItemId::ProjectPresetTitle, ""};
    VxProjectDataUuid m_project_preset_id{ItemId::ProjectPresetId};
    VX_DATA_CLASS_END(ItemGroupId::ProjectMetadata);

    // The sample rate its document stored, -1.0 for none; not an item, and not copied by assign. The project's
    // tracks are checked against it, whatever rate the process holds from before.
    double m_document_sample_rate = Lifecycle::NoProjectSampleRate;
};
} // namespace VX::Data

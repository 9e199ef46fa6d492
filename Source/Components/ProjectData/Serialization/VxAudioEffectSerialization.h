#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Serialization/VxRefusedDocumentContent.h"

#include <cereal/archives/json.hpp>

#include <cstdint>

namespace VX::Data
{
// The effects object of a side or a track: one polymorphic pointer per kind, Gain to Elliptic. Loading
// replaces every entry by a new effect built from the document.
void save(cereal::JSONOutputArchive& archive, const VxAudioEffectsContainer& effects, std::uint32_t version);
void load(cereal::JSONInputArchive& archive, VxAudioEffectsContainer& effects, std::uint32_t version);

// The two items every effect object begins with.
void writeEffectBaseItems(cereal::JSONOutputArchive& archive, const VxAudioEffectBase& effect);
void loadEffectBaseItems(cereal::JSONInputArchive& archive, VxAudioEffectBase& effect);
} // namespace VX::Data

#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"

#include <cereal/archives/json.hpp>

#include <cstdint>
#include <stdexcept>

namespace VX::Data
{
// A document whose effects object the data model cannot hold: an empty pointer, or an effect of another kind
// than its key. The document reader turns it into the corrupt-file error.
class VxRefusedDocumentContent : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The effects object of a side or a track: one polymorphic pointer per kind, Gain to Elliptic. Loading
// replaces every entry by a new effect built from the document.
void save(cereal::JSONOutputArchive& archive, const VxAudioEffectsContainer& effects, std::uint32_t version);
void load(cereal::JSONInputArchive& archive, VxAudioEffectsContainer& effects, std::uint32_t version);

// The two items every effect object begins with.
void writeEffectBaseItems(cereal::JSONOutputArchive& archive, const VxAudioEffectBase& effect);
void loadEffectBaseItems(cereal::JSONInputArchive& archive, VxAudioEffectBase& effect);
} // namespace VX::Data

/*
 * Implements the preset record: checked setters, validity, copying, hashing and the log line. A
 * new record has a random id and position -1, so isValid holds only once it has a name and a
 * place, and clone demands that state of its source.
 */
#include "Components/Presets/VxPreset.h"

#include "Utilities/VxAssertUtils.h"

#include <boost/container_hash/hash.hpp>
#include <fmt/format.h>

#include <cstddef>
#include <utility>

namespace VX::Preset
{
namespace
{
static_assert(sizeof(std::size_t) == 8, "preset hashes are 64-bit");

// hash_combine over the bytes of the text, each a signed character.
std::size_t presetTextHash(const std::string& text)
{
    std::size_t seed = 0;
    for (const char byte : text)
        boost::hash_combine(seed, static_cast<signed char>(byte));
    return seed;
}

// The 32 digits grouped 8-4-4-4-12.
std::string dashedIdText(const Util::VxUuid& id)
{
    // Cuts at offsets 8, 12, 16 and 20, which relies on a text without dashes; getHash feeds the
    // result in, so the grouping is part of the hash.
    const auto digits = id.toStdString();
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" + digits.substr(16, 4)
           + "-" + digits.substr(20);
}
} // namespace

VxPreset::VxPreset()
    : m_id(Util::VxUuid::createRandom())
{
}

VxPreset::VxPreset(std::string preset_name)
    : m_id(Util::VxUuid::createRandom())
{
    VX_PRECONDITION(preset_name.size() > 0);
    m_name = std::move(preset_name);
}

void VxPreset::setName(std::string name)
{
    VX_PRECONDITION(name.size() > 0);
    m_name = std::move(name);
}

void VxPreset::setPositionIndex(std::int32_t index)
{
    VX_PRECONDITION(index >= 0);
    m_position_index = index;
}

bool VxPreset::isValid() const
{
    return !m_name.empty() && m_description.size() <= MaximumDescriptionSize && m_id != Util::VxUuid()
           && m_position_index >= 0;
}

bool VxPreset::isOfType(PresetType type) const
{
    if (type == PresetType::Both)
        return true;
    return type == m_preset_type;
}

std::shared_ptr<VxPreset> VxPreset::clone(bool keep_identity) const
{
    VX_PRECONDITION(isValid());
    auto copy = std::make_shared<VxPreset>(*this);
    if (!keep_identity)
    {
        // The copy is not valid yet: with position -1 isValid fails until setPositionIndex gives
        // it a place. Name, description and the modified mark carry over.
        copy->m_id = Util::VxUuid::createRandom();
        copy->m_preset_type = PresetType::User;
        copy->m_default = false;
        copy->m_position_index = -1;
    }
    return copy;
}

std::uint64_t VxPreset::getHash() const
{
    // hash_combine depends on the order of its calls, so moving a line changes the result. Texts
    // are hashed to a seed of their own first.
    std::size_t seed = 0;
    boost::hash_combine(seed, presetTextHash(m_name));
    boost::hash_combine(seed, presetTextHash(m_description));
    boost::hash_combine(seed, presetTextHash(dashedIdText(m_id)));
    boost::hash_combine(seed, static_cast<int>(m_preset_type));
    boost::hash_combine(seed, m_modified);
    boost::hash_combine(seed, m_default);
    boost::hash_combine(seed, m_position_index);
    return seed;
}

std::string VxPreset::toString() const
{
    // Cuts the name to 30 bytes and pads a shorter one, so that the columns line up: a name of 10
    // letters gets 20 blanks.
    return fmt::format("{:<30}, Id: {}, Pos: {:>4}, Type/Mod./Def.: {}/{}/{}", m_name.substr(0, 30),
                       m_id.getAbbreviatedString(), m_position_index, isFactoryPreset() ? "F" : "U",
                       m_modified ? "M" : "-", m_default ? "D" : "-");
}
} // namespace VX::Preset

/*
 * Takes over the file list by move and lists its paths as text.
 */
#include "Infrastructure/StateMachine/VxEventAddTracks.h"

#include "Util/StringConcatCustom.h"

VxEventAddTracks::VxEventAddTracks(juce::Array<juce::File> files, std::int32_t sideIndex, std::int32_t insertPosition)
    : m_files(std::move(files))
    , m_side_index(sideIndex)
    , m_insert_position(insertPosition)
{
}

std::string VxEventAddTracks::toString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    for (const auto& file : m_files)
    {
        text.appendJuceString(file.getFullPathName());
        // The separator follows the last path too: /a and /b give "/a, /b, ".
        text.appendCString(", ");
    }
    return text.toStdString();
}

#pragma once

#include "StateMachine/VxEvent.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// Adds audio files as tracks to a side.
class VxEventAddTracks : public Ostrel::Lib::StateMachine::VxEvent<2>
{
public:
    // A negative side index means the last side; an insert position of -1 means none is given.
    VxEventAddTracks(juce::Array<juce::File> files, std::int32_t sideIndex, std::int32_t insertPosition);

    const juce::Array<juce::File>& getFiles() const { return m_files; }
    std::int32_t getSideIndex() const { return m_side_index; }
    std::int32_t getInsertPosition() const { return m_insert_position; }
    // Each file's full path followed by ", ".
    std::string toString() const override;

private:
    const juce::Array<juce::File> m_files;
    const std::int32_t m_side_index;
    const std::int32_t m_insert_position;
};

#pragma once

#include "StateMachine/VxEvent.h"

#include <cstdint>
#include <string>
#include <string_view>

// Asks for the groove of every side.
class VxEventGenerateGroove : public Ostrel::Lib::StateMachine::VxEvent<15>
{
public:
    enum class SourceOfGenerateGroove : std::int32_t
    {
        // The user asked for the groove.
        UserInitiated = 0,
        // A project was loaded and its groove is rebuilt.
        LoadProject = 1
    };

    explicit VxEventGenerateGroove(SourceOfGenerateGroove source);

    SourceOfGenerateGroove getSource() const { return m_source; }
    // "SourceOfGenerateGroove:" + the source's name.
    std::string toString() const override;

    // The name of a source; the empty text for a value without a name.
    static std::string_view getSourceName(SourceOfGenerateGroove source);

private:
    const SourceOfGenerateGroove m_source;
};

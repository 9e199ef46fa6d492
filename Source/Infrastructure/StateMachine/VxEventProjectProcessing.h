#pragma once

#include "Infrastructure/StateMachine/VxEventParameterTemplate.h"
#include "Infrastructure/Threading/VxEvent_Promise.h"
#include "Util/StringConcatCustom.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// Loads (10) or saves (11) the project file. The sender may wait on the promise event until the event has
// been handled; it is the one part of an event that two threads use together, and it is signalled once.
template <std::int32_t EventIdValue>
class VxEventProjectProcessing : public VxEventParameterTemplate<EventIdValue, juce::File>
{
public:
    VxEventProjectProcessing(juce::File projectFile, VX::Threading::SynchronizationId synchronizationId)
        : VxEventParameterTemplate<EventIdValue, juce::File>(std::move(projectFile))
        , m_promise_event(synchronizationId)
    {
    }

    const juce::File& getProjectFile() const { return this->getParameter(); }
    VX::Threading::VxEvent_Promise& getPromiseEvent() const { return m_promise_event; }

    // "File:" + the full path of the project file.
    std::string toString() const override
    {
        Ostrel::Lib::Util::StringConcatCustom text;
        text.appendCString("File:");
        text.appendJuceString(getProjectFile().getFullPathName());
        return text.toStdString();
    }

private:
    mutable VX::Threading::VxEvent_Promise m_promise_event;
};

using VxEventLoadProject = VxEventProjectProcessing<10>;
using VxEventSaveProject = VxEventProjectProcessing<11>;

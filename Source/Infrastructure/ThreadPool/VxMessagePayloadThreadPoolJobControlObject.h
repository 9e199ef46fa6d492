#pragma once

#include "Infrastructure/ThreadPool/VxJobControlObject.h"

#include <juce_core/juce_core.h>

#include <string>

namespace VX::ThreadPool
{
// A copy of an ended job's control object, with the job's name and description as they were when the
// payload was built; later changes of the job do not change them.
class VxMessagePayloadThreadPoolJobControlObject
{
public:
    explicit VxMessagePayloadThreadPoolJobControlObject(const VxJobControlObject& control);
    virtual ~VxMessagePayloadThreadPoolJobControlObject() = default;

    virtual std::string toString() const { return m_description; }

    const VxJobControlObject& getControlObject() const { return m_control; }
    const juce::String& getName() const { return m_name; }

private:
    VxJobControlObject m_control;
    juce::String m_name;
    std::string m_description;
};
} // namespace VX::ThreadPool

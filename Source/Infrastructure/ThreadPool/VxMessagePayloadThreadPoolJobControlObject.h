#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"

#include <juce_core/juce_core.h>

#include <string>

namespace VX::ThreadPool
{
// A copy of an ended job's control object, with the job's name and description as they were when the
// payload was built; later changes of the job do not change them.
class VxMessagePayloadThreadPoolJobControlObject
    : public VxMessagePayloadParameterTemplate<VxJobControlObject, juce::String>
{
public:
    explicit VxMessagePayloadThreadPoolJobControlObject(const VxJobControlObject& control);

    std::string toString() const override { return m_description; }

    VxJobControlObject getControlObject() const { return getParameter<0>(); }
    juce::String getName() const { return getParameter<1>(); }

private:
    std::string m_description;
};
} // namespace VX::ThreadPool

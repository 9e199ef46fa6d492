#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <juce_core/juce_core.h>

namespace VX::ProjectHandling
{
// The project handler as the project data reaches it: the files of the project's working folder.
// The handler itself, with its other operations, is the project-handling component's.
class VxIProjectHandler : public Interfaceable, public InterfaceClass<VxIProjectHandler>
{
public:
    ~VxIProjectHandler() override = default;

    // The named file of the working folder; raises File::NotFound when it is not there.
    virtual juce::File getFile(const juce::String& fileName) = 0;
    // Deletes the named file from the working folder; raises File::NotFound when it is not there.
    virtual void deleteFile(const juce::String& fileName) = 0;
};
} // namespace VX::ProjectHandling

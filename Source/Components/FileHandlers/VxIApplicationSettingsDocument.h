#pragma once

#include <juce_core/juce_core.h>

namespace VX::Data
{
struct VxApplicationSettings;
}

namespace VX::FileHandling
{
// The JSON document of the application settings ("app_settings.json", root "application_settings"). The
// project-file handler decides when and under which lock it is read and written; the document decides the
// content and how the file is replaced.
class VxIApplicationSettingsDocument
{
public:
    virtual ~VxIApplicationSettingsDocument() = default;

    virtual void read(const juce::File& file, Data::VxApplicationSettings& settings) const = 0;
    virtual void write(const juce::File& file, const Data::VxApplicationSettings& settings) const = 0;
};
} // namespace VX::FileHandling

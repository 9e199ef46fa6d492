#pragma once

#include "Components/FileHandlers/VxIApplicationSettingsDocument.h"

namespace VX::FileHandling
{
// The application settings as the JSON document of the project's JSON files: all-or-nothing reading that
// keeps an unreadable file aside, and writing through a temporary file that replaces the old one.
class VxApplicationSettingsJsonDocument : public VxIApplicationSettingsDocument
{
public:
    void read(const juce::File& file, Data::VxApplicationSettings& settings) const override;
    void write(const juce::File& file, const Data::VxApplicationSettings& settings) const override;
};
} // namespace VX::FileHandling

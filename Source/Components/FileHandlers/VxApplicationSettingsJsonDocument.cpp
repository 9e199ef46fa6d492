/*
 * Reads and writes the application settings by handing each call to a VxProjectDataJsonFile built
 * for the file's full path. The object lasts for that one call, so nothing is kept between reading
 * and writing.
 */
#include "Components/FileHandlers/VxApplicationSettingsJsonDocument.h"

#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"

namespace VX::FileHandling
{
void VxApplicationSettingsJsonDocument::read(const juce::File& file, Data::VxApplicationSettings& settings) const
{
    Data::VxProjectDataJsonFile(file.getFullPathName()).readApplicationSettingsJson(settings);
}

void VxApplicationSettingsJsonDocument::write(const juce::File& file,
                                              const Data::VxApplicationSettings& settings) const
{
    Data::VxProjectDataJsonFile(file.getFullPathName()).writeApplicationSettingsJson(settings);
}
} // namespace VX::FileHandling

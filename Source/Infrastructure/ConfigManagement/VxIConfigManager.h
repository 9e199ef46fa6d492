#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <string>
#include <string_view>

namespace juce
{
class String;
}

namespace VX::Config
{
// The configuration manager as the other parts reach it: the configuration file name and the string-keyed
// configuration table. The typed items are found through the item registry.
class VxIConfigManager : public Interfaceable, public InterfaceClass<VxIConfigManager>
{
public:
    virtual void setConfigFilename(const juce::String& filename) = 0;
    // True and the value when the table holds the key; otherwise the missing-key assertion and false.
    virtual bool retrieveConfigValue(const char* key, std::string& value) = 0;
    // The keys are zero-terminated texts.
    virtual std::string retrieveConfigString(std::string_view key, const std::string& defaultValue) = 0;
    virtual int retrieveConfigInt(std::string_view key, int defaultValue) = 0;
    virtual bool retrieveConfigBool(std::string_view key, bool defaultValue) = 0;
};
} // namespace VX::Config

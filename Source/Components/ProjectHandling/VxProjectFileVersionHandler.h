#pragma once

#include "Infrastructure/ConfigManagement/VxProjectFileVersion.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <map>

namespace VX::ProjectHandling
{
// The project file versions the application tells apart, and the version of a stored project's JSON file:
// a current bundle file carries its class version in its first member, an older single-file project its
// "ProjectVersion" text or number.
class VxProjectFileVersionHandler
{
public:
    using Version = VxProjectFileVersion;

    struct VersionRecord
    {
        int m_key;
        int m_number;
        juce::String m_text;
    };
    using VersionTable = std::map<Version, VersionRecord>;

    // The number of versions the table is expected to hold.
    static constexpr std::size_t version_num = 3;

    // 101 "1.0.1", 110 "1.1.0" and 200 "200", by key.
    static const VersionTable& getVersionData();

    // 0 for an empty path or a folder, without reading. Raises ParsingFailed (150, the file's path) for a file
    // that is no JSON or the literal null, and FileVersionNotSupported (151) for a version it cannot tell: an
    // older project's version text, or "0" for a current-format file without a class version.
    // The parsing error names the file as given, by its path when no name is given.
    static int getProjectFileVersion(const juce::File& file, const juce::String& nameInErrors = {});

    // Reports an assertion for a table without the current version or of another size than version_num.
    static void checkVersionConsistency();
    static void checkVersionConsistency(const VersionTable& VersionData);

    static bool isVersion(int versionNumber);
};
} // namespace VX::ProjectHandling

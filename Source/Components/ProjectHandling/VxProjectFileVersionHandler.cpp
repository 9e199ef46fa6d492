/*
 * Determines the file version of a project's JSON document and holds the table of known versions.
 * The file is parsed once, then one of two paths is taken: a root object with a ProjectVersion
 * member is matched against the table by text or number, and any other document is searched for
 * the class version in its first member. The second path passes on whichever non-zero integer it
 * finds, so isVersion is the way to ask whether a number is in the table. Failures go through the
 * condition verifiers, with 0 as the result.
 */
#include "Components/ProjectHandling/VxProjectFileVersionHandler.h"

#include "Components/FileHandlers/VxCompatId.h"
#include "Components/ProjectHandling/VxLegacyJsonDocument.h"
#include "Components/ProjectHandling/VxVersionInfo.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace VX::ProjectHandling
{
namespace
{
using ErrorHandling::ErrorCode;
using VersionParsingVerifier = ErrorHandling::VxConditionVerifier<ErrorCode::Project::ParsingFailed>;
using VersionNotSupportedVerifier = ErrorHandling::VxConditionVerifier<ErrorCode::Project::FileVersionNotSupported>;

// The limits are 64 bits wide so that they can be compared with JSON integers, and moved one past
// the int range, without overflow.
constexpr auto versionIntMinimum = static_cast<std::int64_t>(std::numeric_limits<int>::min());
constexpr auto versionIntMaximum = static_cast<std::int64_t>(std::numeric_limits<int>::max());

std::optional<int> versionIntInRange(std::int64_t value)
{
    if (value < versionIntMinimum || value > versionIntMaximum)
        return std::nullopt;
    return static_cast<int>(value);
}

// The leading integer of a text as JUCE reads it (blanks, a sign, digits), none when it leaves int range.
std::optional<int> versionLeadingInteger(const juce::String& text)
{
    auto characters = text.getCharPointer();
    while (characters.isWhitespace())
        ++characters;
    const bool negative = *characters == '-';
    if (*characters == '-' || *characters == '+')
        ++characters;
    // A text without leading digits yields 0, not none. Reading stops at the first other
    // character, so "1.1.0" yields 1 and can only be told by its text.
    std::int64_t magnitude = 0;
    for (; characters.isDigit(); ++characters)
    {
        magnitude = magnitude * 10 + (*characters - '0');
        // Stopping here keeps long digit runs from overflowing the 64-bit magnitude. 2147483648
        // still passes, because with a minus sign it is the smallest int; without one,
        // versionIntInRange refuses it.
        if (magnitude > versionIntMaximum + 1)
            return std::nullopt;
    }
    return versionIntInRange(negative ? -magnitude : magnitude);
}

// The integer value of a JSON value as JUCE converts it (numbers truncated, texts by their leading integer);
// none when it does not fit an int, where the conversion itself would not be defined.
std::optional<int> versionIntegerOf(const juce::var& value)
{
    if (value.isInt64())
        return versionIntInRange(static_cast<juce::int64>(value));
    if (value.isDouble())
    {
        const double number = static_cast<double>(value);
        // The cast truncates toward zero, so the bounds lie one outside the int range:
        // 2147483647.5 becomes 2147483647, while 2147483648.0 is refused.
        if (!std::isfinite(number) || number <= static_cast<double>(versionIntMinimum) - 1.0 ||
            number >= static_cast<double>(versionIntMaximum) + 1.0)
            return std::nullopt;
        return static_cast<int>(number);
    }
    if (value.isString())
        return versionLeadingInteger(value.toString());
    return static_cast<int>(value);
}

// A text that may well be JSON but that the reader does not take is no parsing failure: it is refused as a corrupt
// file, with the reason.
void refuseVersionDocument(const std::string& name, const std::string& reason)
{
    ErrorHandling::VxConditionVerifier<ErrorCode::File::Corrupt> verifier(ErrorHandling::PreparedRecord{},
                                                                         VX_SOURCE_LOCATION(), name);
    // The reason is stored before the failing check, so that the error data already hold it when
    // the error is raised.
    verifier.getErrorData()->getAdditionalText() = reason;
    if (!verifier.check(VX_SOURCE_LOCATION(), false))
        verifier.raiseError();
}

bool versionNumberIs(const std::optional<int>& number, VxProjectFileVersion key)
{
    return number.has_value() && *number == VxProjectFileVersionHandler::getVersionData().at(key).m_number;
}

bool versionTextStartsWith(const juce::String& text, VxProjectFileVersion key)
{
    return text.startsWith(VxProjectFileVersionHandler::getVersionData().at(key).m_text);
}

// The version of an older single-file project from its "ProjectVersion" value; 0 after raising 151.
int legacyVersionOf(const juce::var& versionValue)
{
    const auto number = versionIntegerOf(versionValue);
    const auto text = versionValue.toString();
    // The text "1.0.0" has no table entry of its own and counts as 1.0.1.
    if (text.startsWith("1.0.0") || versionTextStartsWith(text, ProjectFileVersion101))
        return ProjectFileVersion101;
    if (versionTextStartsWith(text, ProjectFileVersion110) || versionNumberIs(number, ProjectFileVersion110))
        return ProjectFileVersion110;
    // The number 200 and the text "200" both arrive here as the integer 200.
    if (versionNumberIs(number, ProjectFileVersion200))
        return ProjectFileVersion200;
    VersionNotSupportedVerifier(VX_SOURCE_LOCATION(), false, text.toStdString());
    return 0;
}

// The class version of a current-format file: the "cereal_class_version" of its first member.
int classVersionOf(const juce::var& document)
{
    auto* root = document.getDynamicObject();
    if (root == nullptr || root->getProperties().isEmpty())
        return 0;
    // The member is taken by position, whatever its name, so writing another member ahead of it
    // would hide the class version.
    const auto* firstMember = root->getProperties().getValueAt(0).getDynamicObject();
    static const juce::Identifier classVersionKey("cereal_class_version");
    if (firstMember == nullptr || !firstMember->hasProperty(classVersionKey))
        return 0;
    // An out-of-range version becomes 0 like a missing one, which getProjectFileVersion then
    // reports as not supported.
    return versionIntegerOf(firstMember->getProperty(classVersionKey)).value_or(0);
}
} // namespace

const VxProjectFileVersionHandler::VersionTable& VxProjectFileVersionHandler::getVersionData()
{
    static const VersionTable table{
        {ProjectFileVersion101, {101, 101, "1.0.1"}},
        {ProjectFileVersion110, {110, 110, "1.1.0"}},
        {ProjectFileVersion200, {200, 200, "200"}},
    };
    return table;
}

int VxProjectFileVersionHandler::getProjectFileVersion(const juce::File& file, const juce::String& nameInErrors)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return 0;
    const auto name = (nameInErrors.isEmpty() ? file.getFullPathName() : nameInErrors).toStdString();
    std::string refusal;
    const auto document = VxLegacyJsonDocument::parse(VxLegacyJsonDocument::textOf(file), &refusal);
    // The refusal is tested before the void check, so that a document the reader declines is
    // reported once, as corrupt, and not as a parsing failure as well.
    if (!refusal.empty())
    {
        refuseVersionDocument(name, refusal);
        return 0;
    }
    const bool parsed = !document.isVoid();
    VersionParsingVerifier(VX_SOURCE_LOCATION(), parsed, name);
    if (!parsed)
        return 0;

    // A root that is no object, such as an array, has no members to look up; it falls through to
    // classVersionOf, which gives 0 for it.
    const auto* root = document.getDynamicObject();
    if (root != nullptr && root->hasProperty(FileHandling::CompatId::ProjectVersion))
        return legacyVersionOf(root->getProperty(FileHandling::CompatId::ProjectVersion));

    const int version = classVersionOf(document);
    VersionNotSupportedVerifier(VX_SOURCE_LOCATION(), version != 0, std::to_string(version));
    return version;
}

void VxProjectFileVersionHandler::checkVersionConsistency()
{
    checkVersionConsistency(getVersionData());
}

void VxProjectFileVersionHandler::checkVersionConsistency(const VersionTable& VersionData)
{
    // Searches the table passed in, not the shared one, so that the check also works on a table
    // supplied by the caller.
    const auto isVersion = [&VersionData](int versionNumber) {
        return std::any_of(VersionData.begin(), VersionData.end(),
                           [versionNumber](const auto& entry) { return entry.second.m_number == versionNumber; });
    };
    VX_ASSERT(isVersion(VxVersionInfo::projectFileVersion));
    VX_ASSERT(version_num == VersionData.size());
}

bool VxProjectFileVersionHandler::isVersion(int versionNumber)
{
    const auto& table = getVersionData();
    // Compares the stored number of each entry, not its key.
    return std::any_of(table.begin(), table.end(),
                       [versionNumber](const auto& entry) { return entry.second.m_number == versionNumber; });
}
} // namespace VX::ProjectHandling

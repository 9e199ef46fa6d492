#pragma once

#include "../Typewrapper/ChangeNotificationFixture.h"

#include "Components/ProjectData/ProjectSettings/VxDisplayUnitsReader.h"
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Quorvin::Test
{
// Stands in for the application settings' display units: an item of id DisplayUnits that the test switches
// with notification, and the reader through which the settings groups read it. The previous reader is put
// back at the end.
class DisplayUnitsStandIn
{
public:
    DisplayUnitsStandIn()
        : m_previous(VX::Data::VxDisplayUnitsReader::install(
              [this](const VX::ProjectHandling::VxProjectDataAccess&) { return m_units.get(); }))
    {
        m_units.setPool({VX::Data::VxDisplayUnits::Metric, VX::Data::VxDisplayUnits::Imperial},
                        VX::Data::VxDisplayUnits::Metric);
    }
    ~DisplayUnitsStandIn() { VX::Data::VxDisplayUnitsReader::install(m_previous); }

    DisplayUnitsStandIn(const DisplayUnitsStandIn&) = delete;
    DisplayUnitsStandIn& operator=(const DisplayUnitsStandIn&) = delete;

    // A change of the application setting as a loaded document or the settings dialog makes it.
    void switchTo(VX::Data::VxDisplayUnits units)
    {
        m_units.set(units, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                    Ostrel::Typewrapper::ChangeOrigin::Setter);
    }

private:
    struct Group
    {
        VX_DATA_CLASS_BEGIN(VX::Data::ItemGroupId::ApplicationGeneralSettings);
        VX::Data::VxProjectDataEnum<VX::Data::VxDisplayUnits> units{VX::Data::ItemId::DisplayUnits};
        VX_DATA_CLASS_END(VX::Data::ItemGroupId::ApplicationGeneralSettings);
    };

    VX::Data::VxDisplayUnitsReader::Reader m_previous;
    Group m_group;
    VX::Data::VxProjectDataEnum<VX::Data::VxDisplayUnits>& m_units = m_group.units;
};

// The settings groups register with the change-notification dispatcher when they are built, so the
// dispatcher is there before the members of a derived fixture are.
class ProjectSettingsFixture : public ChangeNotificationFixture
{
protected:
    ProjectSettingsFixture() { m_component.create(); }
    void SetUp() override {}

    DisplayUnitsStandIn m_display_units;
};

// The hash of the settings as a recipe, independent of Boost: the 64-bit combining step of MurmurHash2
// over the values' own hashes.
class SettingsHashRecipe
{
public:
    SettingsHashRecipe& fold(std::uint64_t k)
    {
        constexpr std::uint64_t m = 0xc6a4a7935bd1e995ULL;
        k *= m;
        k ^= k >> 47;
        k *= m;
        m_hash ^= k;
        m_hash *= m;
        m_hash += 0xe6546b64ULL;
        return *this;
    }
    SettingsHashRecipe& foldInt(std::int64_t value) { return fold(static_cast<std::uint64_t>(value)); }
    SettingsHashRecipe& foldDouble(double value)
    {
        if (value == 0.0)
            return fold(0);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return fold(bits);
    }
    std::uint64_t value() const { return m_hash; }

private:
    std::uint64_t m_hash = 0;
};

// The millimetres (or other unit) of a unit item.
template <typename Item>
double valueOf(const Item& item)
{
    return item.get().value();
}

template <typename Item>
double defaultOf(const Item& item)
{
    return item.getDefaultValue().value();
}

// The expressions of the assertion reports among the captured lines, in order.
inline std::vector<std::string> reportedExpressions(const LogCapture& capture)
{
    static const std::string marker = "Expression failed     : ";
    std::vector<std::string> expressions;
    for (const auto& message : capture.messages())
    {
        const auto start = message.find(marker);
        if (start != std::string::npos)
        {
            const auto text = message.substr(start + marker.size());
            expressions.push_back(text.substr(0, text.find('\n')));
        }
    }
    return expressions;
}
} // namespace Quorvin::Test

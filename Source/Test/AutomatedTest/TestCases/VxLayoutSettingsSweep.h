#pragma once

#include "Components/ProjectData/VxItemId.h"

#include <functional>

namespace VX::Data
{
class VxLayoutSettings;
}

namespace VX::Test::AutomatedTest
{
// Drives the items of a set of layout settings through their values, one item after the other: a ranged item
// from its lower bound in tenths of its range while below the upper bound, a pool item through its pool, a
// switch to false and then true, the lathe model and the pitch computer to one value when they accept it.
// Where the settings are and how they are reached is the editor's business; what follows each assignment
// (a pause, an apply) is the after-assignment step's.
class VxLayoutSettingsSweep
{
public:
    using Edit = std::function<void(Data::VxLayoutSettings&)>;
    // Runs the edit on the settings being swept; false when they are no longer there (the edit did not run).
    using Editor = std::function<bool(const Edit&)>;
    // Follows every assignment of a ranged, pool or switch item, with the item's id; false ends the sweep.
    using AfterAssignment = std::function<bool(Data::ItemId)>;

    VxLayoutSettingsSweep(Editor editor, AfterAssignment afterAssignment);

    // The two sweeps; false when one ended early.
    bool runSweepOne();
    bool runSweepTwo();

private:
    template <typename Access>
    bool assignIfValid(Access access, int value);
    template <typename Access>
    bool assignRanged(Access access);
    template <typename Access>
    bool assignPool(Access access);
    template <typename Access>
    bool assignSwitch(Access access);
    template <typename Access, typename Value>
    bool assign(Access access, const Value& value);

    Editor m_editor;
    AfterAssignment m_after_assignment;
};
} // namespace VX::Test::AutomatedTest

#pragma once

namespace VX::UI
{
// Tells the user that what a window held was not applied because another project has been opened since the
// window read it. Like the busy notice, the box does not wait for its answer.
class VxProjectChangedNotice
{
public:
    static void show();
};
} // namespace VX::UI

#pragma once

namespace VX::UI
{
// Content of a VxDialogWindow that decides whether its window may close.
class VxDialogWindowComponent
{
public:
    virtual ~VxDialogWindowComponent() = default;
    // true lets the window hide.
    virtual bool dialogShouldClose() = 0;
};
} // namespace VX::UI

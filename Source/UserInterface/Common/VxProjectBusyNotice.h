#pragma once

namespace VX::UI
{
// Tells the user that what they asked for could not be done now because the project data is in use. The box
// does not wait for its answer: it may be shown from inside a notification or while a lock is held.
class VxProjectBusyNotice
{
public:
    static void show();
};
} // namespace VX::UI

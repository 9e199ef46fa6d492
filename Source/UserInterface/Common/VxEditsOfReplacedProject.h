#pragma once

#include <atomic>
#include <cstdint>

namespace VX::UI
{
// For a settings window that keeps a working copy of project settings: notes when the copy is read again from a
// project that has replaced the one it was read from while it held edits the user had not applied, and says so once,
// with the "Project Changed" notice, when the window shows the new project's settings. Noting may happen on any
// thread; telling on the message thread.
class VxEditsOfReplacedProject
{
public:
    // Just before the copy is read again: the project it was read from, and whether it holds unapplied edits.
    void noteReread(std::uint64_t generationReadFrom, bool holdsUnappliedEdits);
    // The user discarded the edits: nothing is left to tell.
    void forget() { m_untold = false; }
    void tellOnce();

private:
    std::atomic<bool> m_untold{false};
};
} // namespace VX::UI

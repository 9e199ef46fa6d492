#pragma once

#include <sys/types.h>

#include <set>
#include <vector>

namespace VX::UI
{
// The process in which JUCE runs a browser's page view, and the thread that reads its reports. Taken as the
// first base of a browser, it lists this process's children and threads before the browser starts its view
// and finds the new ones afterwards. JUCE's reader hands each report to the message thread and waits there:
// the browser is destroyed safely only with its view paused and drained of reports, and resumed only after
// the reader has ended (VxPageViewRetirement).
// From its construction until the view is identified, the view's first reply is awaited at most
// firstReplyTimeoutMs(): a view that never answers is ended and the browser has no view.
class VxPageViewProcess
{
public:
    // A view sends its first reply after starting GTK and WebKit, which takes a fraction of a second on an idle
    // machine. On a loaded one the view gets only its share of the processors: on two processors shared with
    // heavy test runs it replied after up to 1 s, with six busy loops beside them after up to 5.5 s, with twelve
    // after up to 11 s; a user's machine under a heavy render job is no better off. The bound only has to end a
    // view that will never answer, so it leaves room for several times that.
    static constexpr int defaultFirstReplyTimeoutMs = 60000;
    // The bound in force: defaultFirstReplyTimeoutMs, or a positive number of milliseconds from
    // QUORVIN_PAGE_VIEW_TIMEOUT_MS (tests that wait the bound out).
    static int firstReplyTimeoutMs();

    VxPageViewProcess();
    ~VxPageViewProcess();
    VxPageViewProcess(const VxPageViewProcess&) = delete;
    VxPageViewProcess& operator=(const VxPageViewProcess&) = delete;

    // Called once the view has been started: remembers the child and the threads that were not there before.
    void identifyStartedView();

    pid_t getViewProcessId() const { return m_view; }
    // Whether the view's process still runs (also while paused); true while it is unknown.
    bool isViewRunning() const;
    // Stops the view's process where it is, so that it sends no more reports; false when it is unknown.
    bool pauseView();
    bool isViewPaused() const { return m_paused; }
    // The report reader's threads that still run.
    std::vector<pid_t> findReaderThreads() const;
    // Whether each of them waits for the view's next report with nothing to read: none holds a report that
    // waits for the message thread.
    bool areReadersIdle() const;

    // Whether the process exists and has not ended (a zombie has).
    static bool isProcessRunning(pid_t pid);
    static std::set<pid_t> listChildren();
    static std::set<pid_t> listThreads();

private:
    std::set<pid_t> m_children_before;
    std::set<pid_t> m_threads_before;
    std::vector<pid_t> m_new_threads;
    pid_t m_view = 0;
    bool m_paused = false;
};
} // namespace VX::UI

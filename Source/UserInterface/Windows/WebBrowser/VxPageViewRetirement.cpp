#include "UserInterface/Windows/WebBrowser/VxPageViewRetirement.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Util/StringConcatCustom.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace VX::UI
{
void VxPageViewRetirement::retire(std::unique_ptr<VxWebBrowserComponent> browser)
{
    if (browser == nullptr)
        return;
    browser->setVisible(false);
    if (auto* parent = browser->getParentComponent())
        parent->removeChildComponent(browser.get());
    browser->pauseView();
    // Let go of the view's window while it surely exists: JUCE forgets it by its number only at destruction,
    // when the view may have ended and a new view's window may carry the same number.
    if (auto* embedded = dynamic_cast<juce::XEmbedComponent*>(browser->getNativeView()))
        embedded->removeClient();

    auto*& retirement = instance();
    if (retirement == nullptr)
        retirement = new VxPageViewRetirement();
    retirement->m_browsers.push_back(std::move(browser));
    retirement->destroyWhatMayGo();
    if (!retirement->m_browsers.empty() && !retirement->isTimerRunning())
        retirement->startTimer(checkIntervalMs);
}

bool VxPageViewRetirement::isEmpty()
{
    const auto* retirement = instance();
    return retirement == nullptr || retirement->m_browsers.empty();
}

void VxPageViewRetirement::finish()
{
    auto*& retirement = instance();
    if (retirement == nullptr)
        return;
    retirement->stopTimer();
    retirement->destroyWhatMayGo();
    // Their views end with Quorvin, which is about to end.
    for (auto& browser : retirement->m_browsers)
        retirement->abandon(std::move(browser), LogLevelInfo);
    delete retirement;
    retirement = nullptr;
}

VxPageViewRetirement::~VxPageViewRetirement() = default;

VxPageViewRetirement*& VxPageViewRetirement::instance()
{
    static VxPageViewRetirement* retirement = nullptr;
    return retirement;
}

void VxPageViewRetirement::timerCallback()
{
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this] {
            destroyWhatMayGo();
            if (m_browsers.empty())
                stopTimer();
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}

void VxPageViewRetirement::destroyWhatMayGo()
{
    std::vector<std::unique_ptr<VxWebBrowserComponent>> waiting;
    for (auto& browser : m_browsers)
    {
        if (browser->hasPageView() && !browser->isViewRunning())
            abandon(std::move(browser), LogLevelWarning);
        else if (browser->canBeDestroyed())
            destroy(std::move(browser));
        else
            waiting.push_back(std::move(browser));
    }
    m_browsers = std::move(waiting);
}

void VxPageViewRetirement::destroy(std::unique_ptr<VxWebBrowserComponent> browser)
{
    if (!browser->isViewPaused())
    {
        browser.reset();
        return;
    }
    const auto readers = browser->findReaderThreads();
    const pid_t view = browser->getViewProcessId();
    std::thread resumer([view, readers] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const auto readerRuns = [&readers] {
            for (const auto tid : readers)
                if (std::error_code error; std::filesystem::exists("/proc/self/task/" + std::to_string(tid), error))
                    return true;
            return false;
        };
        while (readerRuns() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::kill(view, SIGCONT);
        // JUCE gives the view 1.5 s to follow its request to quit, then sends SIGTERM and waits for its end
        // without a bound: a view that has not ended well within that time is ended here.
        const auto quitDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(quitTimeMs);
        while (VxPageViewProcess::isProcessRunning(view) && std::chrono::steady_clock::now() < quitDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (VxPageViewProcess::isProcessRunning(view))
            ::kill(view, SIGKILL);
    });
    browser.reset();
    resumer.join();
}

void VxPageViewRetirement::abandon(std::unique_ptr<VxWebBrowserComponent> browser, LogLevel level)
{
    Ostrel::Lib::Util::StringConcatCustom line;
    line.appendCString("A page view is left to the end of Quorvin: its process ");
    line.append(std::to_string(browser->getViewProcessId()));
    line.appendCString(browser->isViewRunning() ? " still reports its page" : " has ended");
    logMessage(level, VxLogCategory::MainComponent, line);
    // Destroying it would hold the message thread for JUCE's grace time, after which JUCE sends SIGTERM to the
    // ended view's number, which another process may carry by then.
    [[maybe_unused]] auto* abandoned = browser.release();
}
} // namespace VX::UI

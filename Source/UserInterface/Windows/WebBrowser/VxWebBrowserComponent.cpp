#include "UserInterface/Windows/WebBrowser/VxWebBrowserComponent.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "Util/StringConcatCustom.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

extern char** environ;

namespace VX::UI
{
namespace
{
constexpr const char* blankPageUrl = "about:blank";

void logDefaultBrowserFailure(const juce::String& url, int error)
{
    Ostrel::Lib::Util::StringConcatCustom line;
    line.appendCString("Could not start xdg-open for ");
    line.append(url.toStdString());
    line.appendCString(": ");
    line.append(std::string(std::strerror(error)));
    logMessage(LogLevelError, VxLogCategory::MainComponent, line);
}

void logMissingPageView()
{
    Ostrel::Lib::Util::StringConcatCustom line;
    line.appendCString("The page view did not start: no browser engine, or its process ended or did not answer "
                       "within ");
    line.append(std::to_string(VxPageViewProcess::firstReplyTimeoutMs()));
    line.appendCString(" ms");
    logMessage(LogLevelError, VxLogCategory::MainComponent, line);
}
} // namespace

VxWebBrowserComponent::VxWebBrowserComponent()
    : juce::WebBrowserComponent(juce::WebBrowserComponent::Options())
    , m_last_report_ms(juce::Time::getMillisecondCounter())
{
    identifyStartedView();
    // The view comes with a size of its own and would cover the loading text: it shows once a page has loaded.
    // It takes the keyboard focus when the user clicks into the page (the view asks for it then), never by
    // itself: see VxWebBrowserDialog.
    if (auto* view = getNativeView())
    {
        view->setVisible(false);
        return;
    }
    // No page can show without a view: the failure text stands in for it from the start.
    logMissingPageView();
    m_loading = false;
    m_failed = true;
}

juce::Component* VxWebBrowserComponent::getNativeView() const
{
    return getNumChildComponents() > 0 ? getChildComponent(0) : nullptr;
}

void VxWebBrowserComponent::loadPage(const juce::String& url)
{
    noteReport();
    // A browser without a view would only send the address into the pipe of a view that has gone.
    if (!hasPageView())
        return;
    m_loading = true;
    goToURL(url);
}

void VxWebBrowserComponent::pauseView()
{
    VxPageViewProcess::pauseView();
    noteReport();
}

bool VxWebBrowserComponent::canBeDestroyed() const
{
    if (!hasPageView())
        return true;
    const auto silentMs = juce::Time::getMillisecondCounter() - m_last_report_ms;
    const int neededMs = isViewPaused() ? drainTimeMs : unpausedQuietTimeMs;
    // A report read before the pause may still wait for the message thread (a starved reader reads late): the
    // reader must be back in its wait with nothing left to read.
    return isViewRunning() && silentMs >= static_cast<juce::uint32>(neededMs) && areReadersIdle();
}

bool VxWebBrowserComponent::pageAboutToLoad(const juce::String& /*newURL*/)
{
    noteReport();
    m_loading = true;
    return true;
}

void VxWebBrowserComponent::pageFinishedLoading(const juce::String& url)
{
    noteReport();
    m_loading = false;
    if (url != blankPageUrl)
        layOutAndRepaint();
}

bool VxWebBrowserComponent::pageLoadHadNetworkError(const juce::String& /*errorInfo*/)
{
    noteReport();
    m_loading = false;
    m_failed = true;
    layOutAndRepaint();
    return false;
}

void VxWebBrowserComponent::newWindowAttemptingToLoad(const juce::String& newURL)
{
    noteReport();
    openInDefaultBrowser(newURL);
}

void VxWebBrowserComponent::windowCloseRequest()
{
    noteReport();
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this] {
            if (onPageCloseRequest)
                onPageCloseRequest();
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}

void VxWebBrowserComponent::resized()
{
    if (m_loading || m_failed)
        return;
    juce::WebBrowserComponent::resized();
    if (auto* view = getNativeView())
        view->setVisible(true);
}

void VxWebBrowserComponent::paint(juce::Graphics& g)
{
    if (m_loading)
        paintLoading(g);
    else if (m_failed)
        paintFailed(g);
}

void VxWebBrowserComponent::timerCallback()
{
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this] {
            stopTimer();
            m_timer_fired = true;
            repaint();
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}

bool VxWebBrowserComponent::openInDefaultBrowser(const juce::String& url)
{
    std::string address = url.toStdString();
    char opener[] = "xdg-open";
    char* arguments[] = {opener, address.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener gets nothing of this process but its standard streams (not the browser view's pipes).
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    const int error = posix_spawnp(&pid, opener, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
    {
        logDefaultBrowserFailure(url, error);
        return false;
    }
    // The opener hands the address on and ends; it is reaped aside, never waited for here.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void VxWebBrowserComponent::paintLoading(juce::Graphics& g)
{
    g.fillAll(m_style->getColour(Style::VxColourId::DialogBackground));
    const auto font = m_style->getFont(Style::VxFontId::SectionTitle);
    g.setFont(font);
    g.setColour(m_style->getColour(Style::VxColourId::Accent));
    const int top = static_cast<int>((static_cast<float>(getHeight()) - font.getHeight()) / 2.0f);
    const auto width = static_cast<float>(getWidth());
    g.drawText(Resources::translateText(Resources::TextIdMainStatusUpdating),
               juce::Rectangle<float>(0.0f, static_cast<float>(top), width, font.getHeight()),
               juce::Justification::centred, true);

    if (!m_timer_fired)
    {
        // Once: a restart at every paint would put the hint off for as long as anything repaints.
        if (!isTimerRunning())
            startTimer(holdTheLineDelayMs);
        return;
    }
    const auto hintFont = m_style->getFont(Style::VxFontId::Body);
    g.setFont(hintFont);
    const float hintTop = static_cast<float>(top) + hintFont.getHeight() +
                          m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    g.drawText(Resources::translateText(Resources::TextIdMainStatusHoldTheLine),
               juce::Rectangle<float>(0.0f, hintTop, width, font.getHeight()), juce::Justification::centred, true);
}

void VxWebBrowserComponent::paintFailed(juce::Graphics& g)
{
    g.fillAll(m_style->getColour(Style::VxColourId::DialogBackground));
    const auto font = m_style->getFont(Style::VxFontId::SectionTitle);
    g.setFont(font);
    g.setColour(m_style->getColour(Style::VxColourId::Accent));
    const int baseline = static_cast<int>((static_cast<float>(getHeight()) - 3.0f * font.getHeight()) / 2.0f);
    g.drawMultiLineText(Resources::translateText(Resources::TextIdMainStatusNetworkError), 0, baseline, getWidth(),
                        juce::Justification::centred, 0.0f);
}

void VxWebBrowserComponent::noteReport()
{
    m_last_report_ms = juce::Time::getMillisecondCounter();
}

void VxWebBrowserComponent::layOutAndRepaint()
{
    repaint();
    resized();
}
} // namespace VX::UI

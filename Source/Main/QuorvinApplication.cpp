#include "Main/QuorvinApplication.h"

#include "Main/MainWindow.h"

namespace VX::Main
{
QuorvinApplication::QuorvinApplication() = default;

QuorvinApplication::~QuorvinApplication() = default;

const juce::String QuorvinApplication::getApplicationName()
{
    return "Quorvin";
}

const juce::String QuorvinApplication::getApplicationVersion()
{
    return "2.1.0";
}

bool QuorvinApplication::moreThanOneInstanceAllowed()
{
    return false;
}

void QuorvinApplication::initialise(const juce::String&)
{
    m_main_window = std::make_unique<MainWindow>(getApplicationName());
}

void QuorvinApplication::shutdown()
{
    m_main_window.reset();
}

void QuorvinApplication::systemRequestedQuit()
{
    quit();
}

void QuorvinApplication::anotherInstanceStarted(const juce::String&)
{
}
} // namespace VX::Main

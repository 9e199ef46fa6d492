#pragma once

#include "Source/Infrastructure/ErrorHandler/ErrorHandlerFixture.h"

#include <juce_events/juce_events.h>

// The error handler and the message handler switched on, with JUCE's message manager, as application
// threads need them.
class ThreadPoolFixture : public ErrorHandlerFixture
{
private:
    juce::ScopedJuceInitialiser_GUI m_juce;
};

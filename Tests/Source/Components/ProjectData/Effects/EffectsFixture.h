#pragma once

#include "../Typewrapper/ChangeNotificationFixture.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "SignalProcessing/Common/VxAudioProcessor.h"

#include <juce_core/juce_core.h>

namespace Quorvin::Test
{
// Effects need the configuration (the Gain's range) and the change notification (the Gain's enabling).
class EffectsFixture : public ChangeNotificationFixture
{
protected:
    void SetUp() override
    {
        ChangeNotificationFixture::SetUp();
        m_config.create();
    }
    void TearDown() override
    {
        m_config.destroy();
        ChangeNotificationFixture::TearDown();
    }

    // The linear response of a processor at one frequency, prepared at 44.1 kHz.
    static double magnitudeAt(VX::SignalProcessing::VxAudioProcessor& processor, double frequency)
    {
        processor.prepareToPlay(44100.0, 512);
        juce::Array<double> frequencies{frequency};
        juce::Array<double> magnitudes{1.0};
        processor.processMagnitudes(44100.0, frequencies, magnitudes);
        return magnitudes[0];
    }

    VX::Lifecycle::VxComponent_ConfigManager m_config;
};
} // namespace Quorvin::Test

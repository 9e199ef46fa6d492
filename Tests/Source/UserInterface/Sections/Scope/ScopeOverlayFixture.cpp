/*
 * Builds the surroundings each overlay test runs in and fills the project model with test data.
 * The constructor creates the services, registers the shared style and then makes the project
 * handler; the destructor undoes this in reverse. The style outlives the single tests and is
 * released by a global test environment. The setters write straight into the project handler's
 * data, without change notifications.
 */
#include "UserInterface/Sections/Scope/ScopeOverlayFixture.h"

#include "UserInterface/Appearance/VxIStyle.h"

#include <algorithm>

namespace Quorvin::Test
{
namespace
{
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
constexpr auto scopeFixtureSilently = Ostrel::Typewrapper::NotificationOptions::None;

std::unique_ptr<VX::UI::Style::VxStyle>& scopeSharedStyleSlot()
{
    static std::unique_ptr<VX::UI::Style::VxStyle> style;
    return style;
}

VX::UI::Style::VxStyle& scopeSharedStyle()
{
    auto& style = scopeSharedStyleSlot();
    // Built on first use and brought to its run level only then; later tests get the same object
    // in whatever state earlier ones left it.
    if (style == nullptr)
    {
        style = std::make_unique<VX::UI::Style::VxStyle>();
        style->setRunLevel(Interfaceable::Initializing);
    }
    return *style;
}

// Releases the shared style after the last test, while a message loop still exists.
class ScopeSharedStyleRelease : public testing::Environment
{
public:
    void TearDown() override
    {
        // The fixtures' own JUCE initialisers are gone by now, so the reset needs one of its own.
        const juce::ScopedJuceInitialiser_GUI juce;
        scopeSharedStyleSlot().reset();
    }
};

// GoogleTest takes ownership of the environment and deletes it, hence the bare new.
[[maybe_unused]] testing::Environment* const scopeSharedStyleRelease =
    testing::AddGlobalTestEnvironment(new ScopeSharedStyleRelease);
} // namespace

// m_juce is declared before m_style, so JUCE is already initialised when the first test builds the
// style here.
ScopeOverlayFixture::ScopeOverlayFixture() : m_style(scopeSharedStyle())
{
    m_translation.create();
    m_message_handler.create();
    m_error_handler.create();
    m_dispatcher.create();
    m_config.create();
    InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(&m_style);
    m_project_handler.emplace();
}

ScopeOverlayFixture::~ScopeOverlayFixture()
{
    // The handler owns the project data and settings, so it goes while the services created before
    // it still exist.
    m_project_handler.reset();
    InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
    m_config.destroy();
    m_dispatcher.destroy();
    m_error_handler.destroy();
    m_message_handler.destroy();
    m_translation.destroy();
}

void ScopeOverlayFixture::setGroove(const GrooveShape& shape)
{
    VX::Data::VxGrooveBuffer buffer(shape.numSamples);
    using Channel = VX::Data::VxGrooveBuffer::Channel;
    const auto fill = [&buffer, &shape](Channel channel, float value) {
        std::fill_n(buffer.getWritePointer(channel), shape.numSamples, value);
    };
    // With the default shape the land is 0.1 - 0 + 0 - 2 × 0.02 = 0.06 mm and the width 0.04 mm,
    // over 400 / 100 = 4 revolutions.
    fill(Channel::LeftExcursion, shape.left);
    fill(Channel::RightExcursion, shape.right);
    fill(Channel::Pitch, shape.pitch);
    fill(Channel::Depth, shape.depth);
    buffer.setStartRadius(146.05f);
    buffer.setSampleRate(48000.0);
    buffer.setSamplesPerRevolution(shape.samplesPerRevolution);
    buffer.setAudioStartSample(shape.audioStartSample);
    buffer.processRadius(0, shape.numSamples);
    // Replaces the contents of side 0's buffer as a whole, so nothing of an earlier shape remains.
    groove() = std::move(buffer);
}

void ScopeOverlayFixture::setDisplayUnits(VX::Data::VxDisplayUnits units)
{
    m_project_handler->m_application_settings.m_general.m_display_units.set(units, scopeFixtureSilently,
                                                                            ChangeOrigin::Setter);
}

// Lengths are in millimetres and velocity in centimetres per second; basicWidth goes to the layout
// settings, the other four to the analysis settings.
void ScopeOverlayFixture::setThresholds(double width, double depth, double land, double velocity, double basicWidth)
{
    using VX::Util::Units::centimeters_per_second_t;
    using VX::Util::Units::millimeter_t;
    auto& settings = m_project_handler->m_settings;
    auto& analysis = settings.m_analysis;
    analysis.m_groove_width_warning_threshold.set(millimeter_t(width), scopeFixtureSilently, ChangeOrigin::Setter);
    analysis.m_groove_depth_warning_threshold.set(millimeter_t(depth), scopeFixtureSilently, ChangeOrigin::Setter);
    analysis.m_land_width_warning_threshold.set(millimeter_t(land), scopeFixtureSilently, ChangeOrigin::Setter);
    analysis.m_stylus_velocity_warning_threshold.set(centimeters_per_second_t(velocity), scopeFixtureSilently,
                                                     ChangeOrigin::Setter);
    settings.m_layout.m_groove.m_basic_width.set(millimeter_t(basicWidth), scopeFixtureSilently, ChangeOrigin::Setter);
}
} // namespace Quorvin::Test

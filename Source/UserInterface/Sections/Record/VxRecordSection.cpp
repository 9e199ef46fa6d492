/*
 * Draws the record with its rendered groove, turned to the playhead, and the tone arm over it.
 * Entering DiscLayout with analysis data, or a change of the analysis parameter, leads to
 * renderGroove, which has RenderComponent draw into m_groove_image. The finished message sets
 * m_groove_ready, and update then works out the angles and queues the repaint. Until
 * m_groove_ready is set, paint shows a still disc with the arm at a fixed angle.
 * updateGrooveLayout has to come before update, because it sets the m_angle_step from which the
 * record's angle is computed.
 */
#include "UserInterface/Sections/Record/VxRecordSection.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "Utilities/VxAssertUtils.h"

#include <cmath>
#include <optional>

namespace VX::UI
{
namespace
{
// The notification profile and the filter in projectDataItemChanged both use this action; they
// have to agree or the change goes unnoticed.
constexpr auto recordParameterChangeInfo = static_cast<Data::NotificationAction>(0x8000);
constexpr int recordWarningSize = 80;
constexpr float recordNotReadyArmAngle = 0.03141593f;
constexpr int recordInitialImageSize = 200;

// Has to give the same times as secondsPerRevolution in RenderComponent.cpp: one lays the groove
// out around the disc, the other turns it, and a difference would put the wrong part of the groove
// at the playhead.
double recordSecondsPerRevolution(Data::VxPlaybackSpeed speed)
{
    return speed == Data::VxPlaybackSpeed::ThirtyThree ? 1.8 : 1.3333333333333333;
}

int recordEvenSize(int height)
{
    // An odd height loses one pixel, 591 becoming 590, so that the centre of rotation at size *
    // 0.5 falls on a whole pixel.
    return height % 2 != 0 ? height - 1 : height;
}
} // namespace

VxRecordSection::VxRecordSection(RenderComponent& renderComponent)
    : m_render_component(renderComponent)
    , m_groove_image(juce::Image::ARGB, recordInitialImageSize, recordInitialImageSize, true, juce::NativeImageType())
{
    setName("VxRecordSection");
    registerWithDispatcher();

    m_audio_controller = InterfaceManager::getTypedInterface<VxIAudioController>();
    m_state_machine = InterfaceManager::getTypedInterface<StateMachine::VxIStateMachine>();
    m_command_handler = InterfaceManager::getTypedInterface<VxICommandHandler>();
    m_project_state = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>();

    VxMessageHandler::registerMessageCallback(this, &VxRecordSection::onGrooveRenderingFinished);
    VxMessageHandler::registerMessageCallback(this, &VxRecordSection::onLayoutSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxRecordSection::onProjectStateFlagsChanged);

    addAndMakeVisible(m_side_info_label);
    setOpaque(true);
    addChildComponent(m_groove_warning);
}

VxRecordSection::~VxRecordSection()
{
    unregisterFromDispatcher();
}

Style::VxDrawableId VxRecordSection::getRecordDrawableId(float leadInDiameter)
{
    // The limits are exclusive: 172.9 gives the seven inch disc, 173 the ten inch one and 248 the
    // twelve inch one.
    if (leadInDiameter < 173.0f)
        return Style::VxDrawableId::SevenInchDisc;
    if (leadInDiameter < 248.0f)
        return Style::VxDrawableId::TenInchDisc;
    return Style::VxDrawableId::TwelveInchDisc;
}

void VxRecordSection::updateGrooveLayout()
{
    using namespace ProjectHandling;
    // Declared outside the branches so that a lock taken here lasts until the last read; access
    // comes second and so is destroyed before the lock.
    std::optional<VxProjectDataLock> lock;
    std::optional<VxProjectDataAccess> access;
    if (VxProjectDataLock::isHeldByCurrentThread())
    {
        access.emplace(VxProjectDataLock::getCurrentAccessType());
    }
    else
    {
        lock.emplace(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        // A busy lock is no fault: the layout is read again on the return to DiscLayout.
        if (!lock->tryLock(AccessType::Read))
            return;
        access.emplace(lock->getAccess());
    }

    const auto& record = access->getProjectSettings().m_layout.m_record;
    const double seconds = recordSecondsPerRevolution(record.m_playback_speed.get());
    // At 48000 Hz and 1.8 s this is 86400 samples, which makes m_angle_step about 0.0000727 rad
    // per sample.
    const int samplesPerRevolution = juce::roundToInt(Lifecycle::getProjectSampleRate() * seconds);
    // Without a project sample rate there is no revolution to divide: the record keeps its last speed.
    if (samplesPerRevolution > 0)
        m_angle_step = static_cast<float>(juce::MathConstants<double>::twoPi / samplesPerRevolution);
    m_lead_in_diameter = static_cast<float>(record.m_lead_in_start_diameter.get().value());
}

void VxRecordSection::update()
{
    using namespace ProjectHandling;
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
    {
        // A picture that has just finished is shown at once; the angles follow at the return to DiscLayout
        // that ends the pass holding the data, which updates the section again.
        queueRepaint();
        return;
    }
    const auto access = lock.getAccess();
    const auto& side = access.getCurrentSide();
    const auto& summary = side.getGrooveSummary();
    const int count = static_cast<int>(summary.size());
    // Whole samples per summary point, 48 at 48000 Hz. A rate below 1000 Hz gives 0, and the test
    // below then keeps the last angles instead of dividing by zero.
    const int samplesPerMillisecond = static_cast<int>(Lifecycle::getProjectSampleRate() / 1000.0);
    if (count > 0 && samplesPerMillisecond > 0)
    {
        const int sample = side.getGrooveBuffer().getAudioStartSample() + m_audio_controller->getPlayheadPosition();
        // Starts at 0.785 rad, an eighth of a turn, and wraps after a full one: at 86400 samples a
        // turn, sample 86400 gives 0.785 again.
        m_record_angle = std::fmod(static_cast<float>(sample) * m_angle_step + 0.7853982f, 6.2831855f);
        // At 48 samples per point, sample 96000 is point 2000. Positions before the first point or
        // beyond the last are held at that point.
        const int point = juce::jlimit(0, count - 1, sample / samplesPerMillisecond);
        const float radius = summary[static_cast<std::size_t>(point)].m_mean_radius;
        // 2 * asin(radius / 414) is the angle spanned by a chord of that length in a circle of
        // radius 207. The result grows as the radius shrinks, so the arm swings inwards: radius
        // 146 gives about 0.30 rad and radius 60 about 0.73.
        m_tone_arm_angle = 1.0210176f - 2.0f * std::asin(radius / 414.0f);
    }
    queueRepaint();
}

void VxRecordSection::queueRepaint()
{
    // A tick that arrives while the application quits has nothing left to show; the message loop refuses posts.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;
    // The posted call may run after the section is deleted; the safe pointer is null then.
    juce::Component::SafePointer<VxRecordSection> section(this);
    Threading::VxMainThreadTask::callAsync({VX_SOURCE_LOCATION(), Threading::AlwaysPost, [section] {
                                                if (section != nullptr)
                                                    section->repaint();
                                            }});
}

// Data that cannot be read now, or a side without a groove, shows the empty disc: the vertices at hand may
// belong to another side or to a groove that is gone. A busy load is caught up at the return to DiscLayout.
void VxRecordSection::renderGroove(bool reload)
{
    const bool loaded = !reload || m_render_component.loadData(m_project_state->getAnalysisParameter());
    if (!loaded || m_render_component.getVertices().isEmpty())
    {
        showEmptyDisc();
        return;
    }
    // m_groove_ready is left as it is, so a picture already shown stays until the new one is
    // finished.
    m_render_requested = true;
    m_render_component.setRenderTarget(&m_groove_image, getHeight(), getHeight());
}

void VxRecordSection::showEmptyDisc()
{
    // With the request withdrawn, a finished message still in the queue is ignored. The renderer
    // then drops its target before the image is replaced.
    m_render_requested = false;
    m_groove_ready = false;
    m_render_component.clear();
    m_groove_image = juce::Image(juce::Image::ARGB, recordInitialImageSize, recordInitialImageSize, true,
                                 juce::NativeImageType());
    queueRepaint();
}

void VxRecordSection::StateEntry(StateId state, EventPtr /*event*/)
{
    using ProjectHandling::VxProjectStateFlag::AnalysisNeedsUpdate;
    using ProjectHandling::VxProjectStateFlag::HasAnalysisData;
    switch (state)
    {
    case StateId::DiscLayout:
        // The settings messages of a load arrive while the loader still holds the project data, and the maps
        // and the record size cannot be read then: what is drawn catches up with the project here.
        m_render_component.getColourMap().generateMaps();
        updateGrooveLayout();
        if (m_project_state->isFlagSet(HasAnalysisData))
        {
            renderGroove(true);
        }
        else
        {
            showEmptyDisc();
            update();
        }
        m_groove_warning.setVisible(m_project_state->isFlagSet(HasAnalysisData | AnalysisNeedsUpdate));
        break;
    case StateId::ProjectProcessing:
    case StateId::GrooveProcessing:
    case StateId::TracksProcessing:
        break;
    default:
        VX_ASSERT(!"Unknown StateEvent id in switch case");
        break;
    }
}

void VxRecordSection::StateExit(StateId /*state*/, EventPtr /*event*/) {}

void VxRecordSection::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    // The colours are computed while the vertices are loaded, so another parameter needs a reload
    // and not just a new frame.
    if (data != nullptr && data->getAction() == recordParameterChangeInfo &&
        data->containsItem(Data::ItemId::AnalysisParameter))
        renderGroove(true);
}

Data::VxNotificationProfile VxRecordSection::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    auto entry = profile.createEntry();
    entry->m_action = static_cast<int>(recordParameterChangeInfo);
    entry->m_item_ids = {Data::ItemId::AnalysisParameter};
    return profile;
}

// Frames also come when the context renders of its own accord; only one the section asked for shows a groove.
void VxRecordSection::onGrooveRenderingFinished(const VxMessageGrooveRenderingFinished& /*message*/)
{
    if (!m_render_requested)
        return;
    m_groove_ready = true;
    update();
}

void VxRecordSection::onLayoutSettingsChanged(const VxMessageLayoutSettingsChanged& /*message*/)
{
    // With groove data present the record keeps its speed and size for now; they are read again on
    // entering DiscLayout.
    if (m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::HasGrooveData))
        return;
    updateGrooveLayout();
    update();
}

void VxRecordSection::onProjectStateFlagsChanged(const VxMessageProjectStateFlagsChanged& /*message*/)
{
    m_groove_warning.setVisible(m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::GrooveNeedsUpdate));
}

void VxRecordSection::resized()
{
    const int height = getHeight();
    // Centres the label on the disc, which fills a square at the left of the section: a height of
    // 600 gives a side of 168 and an offset of 216.
    const int labelSide = static_cast<int>(height * 0.28);
    const float offset = static_cast<float>(height - labelSide) * 0.5f;
    m_side_info_label.setSize(labelSide, labelSide);
    VxLayout::relative(this, m_side_info_label, AlignLeftEdge | AlignTopEdge, offset, offset);

    // The vertices are in millimetres and do not depend on the size, so a new frame without a
    // reload is enough.
    if (m_groove_ready)
        renderGroove(false);

    const float spacing = m_style->getDimension(Style::VxDimensionId::Spacing);
    m_groove_warning.setSize(recordWarningSize, recordWarningSize);
    VxLayout::relative(this, m_groove_warning, AlignRightEdge | AlignBottomEdge, spacing, spacing);
}

void VxRecordSection::focusOfChildComponentChanged(FocusChangeType /*cause*/)
{
    // The ring in paint also appears when a child has the focus, so a focus change among the
    // children must redraw it.
    repaint();
}

void VxRecordSection::drawToneArm(juce::Graphics& g, int size, float angle) const
{
    const float s = static_cast<float>(size);
    // Proportions for a disc of 590 pixels: there the arm is 128 x 480 at x = 549 and turns about
    // (613, 101). The transform stays on g, so a caller that draws anything afterwards must save
    // and restore the state.
    const float armHeight = std::round(s * 480.0f / 590.0f);
    const float armWidth = std::round(s * 128.0f / 590.0f);
    const float armLeft = std::round(s * 549.0f / 590.0f);
    g.addTransform(juce::AffineTransform::rotation(angle, armLeft + armWidth * 0.5f, armHeight * 0.21041666f));
    if (const auto& arm = m_style->getDrawable(Style::VxDrawableId::ToneArm); arm != nullptr)
        arm->drawWithin(g, {armLeft, 0.0f, armWidth, armHeight}, juce::RectanglePlacement::fillDestination, 1.0f);
}

void VxRecordSection::paint(juce::Graphics& g)
{
    g.fillAll(m_style->getColour(Style::VxColourId::SectionBackground));
    const int size = recordEvenSize(getHeight());
    const juce::Rectangle<float> recordArea(0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size));
    const auto& record = m_style->getDrawable(getRecordDrawableId(m_lead_in_diameter));

    if (!m_groove_ready)
    {
        if (record != nullptr)
            record->drawWithin(g, recordArea, juce::RectanglePlacement::fillDestination, 1.0f);
        drawToneArm(g, size, recordNotReadyArmAngle);
        return;
    }

    {
        // Limits the rotation to the disc and the groove; without it the tone arm would turn along
        // with the record.
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::rotation(m_record_angle, size * 0.5f, size * 0.5f));
        if (record != nullptr)
            record->drawWithin(g, recordArea, juce::RectanglePlacement::fillDestination, 1.0f);
        // The image is null after a frame without a size. Stretching fits a picture rendered at
        // display scale onto the square.
        if (m_groove_image.isValid() && !g.isClipEmpty())
            g.drawImage(m_groove_image, recordArea, juce::RectanglePlacement::stretchToFit);
    }
    {
        juce::Graphics::ScopedSaveState state(g);
        drawToneArm(g, size, m_tone_arm_angle);
    }
    if (hasKeyboardFocus(true))
    {
        // The cast selects the overload that takes 0 to 255, so 0x1A is an opacity of about 10
        // percent.
        g.setColour(m_style->getColour(Style::VxColourId::Accent).withAlpha(static_cast<juce::uint8>(0x1A)));
        g.drawEllipse(6.0f, 6.0f, static_cast<float>(size - 12), static_cast<float>(size - 12), 1.0f);
    }
}
} // namespace VX::UI

#include "UserInterface/Common/VxOpenGLAttachGate.h"
#include "UserInterface/QuietX11Errors.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using VX::UI::VxOpenGLAttachGate;

// A view that owns its context, as the application's OpenGL views do, shown on the desktop so that an attached
// context is made at once.
struct ShownView : juce::Component
{
    ShownView()
    {
        setSize(64, 48);
        addToDesktop(0);
        setVisible(true);
    }
    ~ShownView() override { context.detach(); }

    juce::OpenGLContext context;
};

class OpenGLAttachGateTest : public ::testing::Test
{
protected:
    // The gate is process-wide: every test leaves it open, as a process that does not start the application has it.
    void TearDown() override { VxOpenGLAttachGate::open(); }

    Quorvin::Test::QuietX11Errors m_quiet;
    juce::ScopedJuceInitialiser_GUI m_juce;
};

TEST_F(OpenGLAttachGateTest, AnOpenGateAttachesAtOnce)
{
    ASSERT_FALSE(VxOpenGLAttachGate::isHeld());
    ShownView view;
    VxOpenGLAttachGate::attach(view.context, view);
    EXPECT_EQ(view.context.getTargetComponent(), &view);
    EXPECT_TRUE(view.context.isAttached());
}

// While held, no context is attached; opening attaches those of the views that still exist and skips the
// views that went meanwhile (their contexts went with them). Later attaches are immediate again.
TEST_F(OpenGLAttachGateTest, AHeldGateAttachesTheWaitingViewsThatStillExistWhenItOpens)
{
    VxOpenGLAttachGate::hold();
    ASSERT_TRUE(VxOpenGLAttachGate::isHeld());
    ShownView kept;
    auto gone = std::make_unique<ShownView>();
    VxOpenGLAttachGate::attach(kept.context, kept);
    VxOpenGLAttachGate::attach(gone->context, *gone);
    EXPECT_EQ(kept.context.getTargetComponent(), nullptr);
    EXPECT_FALSE(kept.context.isAttached());
    gone.reset();

    VxOpenGLAttachGate::open();
    EXPECT_FALSE(VxOpenGLAttachGate::isHeld());
    EXPECT_EQ(kept.context.getTargetComponent(), &kept);
    EXPECT_TRUE(kept.context.isAttached());

    ShownView later;
    VxOpenGLAttachGate::attach(later.context, later);
    EXPECT_TRUE(later.context.isAttached());

    // A second opening finds nothing waiting and leaves the attached contexts as they are.
    VxOpenGLAttachGate::open();
    EXPECT_EQ(kept.context.getTargetComponent(), &kept);
}
} // namespace

// What counts as open over the project: a modal window, and an inline editor (a label being edited) in any window,
// are named; once they are closed nothing is.
#include "UserInterface/Common/VxOpenWindows.h"

#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>

#include <memory>

namespace
{
using testing::HasSubstr;
using VX::UI::VxOpenWindows;

class VxOpenWindowsTest : public testing::Test
{
protected:
    // Builds a visible window with an editable label inside. The label needs its name because the
    // description of an open editor quotes it.
    void SetUp() override
    {
        m_window.setSize(300, 200);
        m_label.setName("Track Title");
        m_label.setEditable(true);
        m_label.setBounds(10, 10, 200, 24);
        // The window does not own the content, which is a fixture member; TearDown therefore
        // detaches it before the members are destroyed.
        m_window.setContentNonOwned(&m_content, false);
        m_content.setSize(300, 200);
        m_content.addAndMakeVisible(m_label);
        m_window.addToDesktop();
        m_window.setVisible(true);
    }

    void TearDown() override
    {
        // Closes an editor that a failed assertion may have left open, discarding its text.
        m_label.hideEditor(true);
        m_window.clearContentComponent();
        m_window.removeFromDesktop();
    }

    Quorvin::Test::StandaloneApplicationScope m_standalone;
    juce::ScopedJuceInitialiser_GUI m_juce;
    // Declared after the JUCE initialiser, so the components are destroyed while JUCE is still
    // running.
    juce::DocumentWindow m_window{"Main", juce::Colours::black, 0};
    juce::Component m_content;
    juce::Label m_label;
};

TEST_F(VxOpenWindowsTest, NothingIsOpenOverAWindowWithoutDialogsOrEditors)
{
    EXPECT_TRUE(VxOpenWindows::describeWhatIsOpen().isEmpty());
    EXPECT_FALSE(VxOpenWindows::isAnythingOpen());
}

TEST_F(VxOpenWindowsTest, AnInlineEditorIsOpenUntilItIsClosed)
{
    m_label.showEditor();
    ASSERT_TRUE(m_label.isBeingEdited());
    EXPECT_THAT(VxOpenWindows::describeWhatIsOpen().toStdString(), HasSubstr("inline editor \"Track Title\""));

    m_label.hideEditor(false);
    EXPECT_FALSE(VxOpenWindows::isAnythingOpen());
}

TEST_F(VxOpenWindowsTest, AModalWindowIsOpenUntilItIsDismissed)
{
    juce::DocumentWindow dialog("Project Info", juce::Colours::black, 0);
    dialog.setSize(200, 100);
    dialog.addToDesktop();
    dialog.setVisible(true);
    // Returns at once instead of running a modal loop, so the test can inspect the state while the
    // dialog is modal.
    dialog.enterModalState(false);
    EXPECT_THAT(VxOpenWindows::describeWhatIsOpen().toStdString(), HasSubstr("modal window \"Project Info\""));

    dialog.exitModalState(0);
    // JUCE finishes ending a modal state through a queued message, so the queue is run before the
    // final check.
    EXPECT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    EXPECT_FALSE(VxOpenWindows::isAnythingOpen());
}
} // namespace

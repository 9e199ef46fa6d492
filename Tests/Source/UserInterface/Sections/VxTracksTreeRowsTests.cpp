/*
 * Drives the rows of the tracks tree and checks what they show, paint, post and change. Each test
 * fills the project data with sides and tracks, builds a section or a bare root item from it, then
 * acts on row items or row components and compares the project, the audio controller or the
 * recorded messages. Row items hold the side and track indices they were built with, while row
 * components are made from the items. Because of that, project data is set up before the section
 * is shown, and settle() runs before posted work is checked. The dialog tests add a modal effects
 * window, whose exit result decides whether the edited copy is written back, at once or by a later
 * retry.
 */
#include "SectionTestSupport.h"
#include "TracksSectionFixture.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"

#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/ProjectHandling/VxWorkUnderWay.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Support/BusyNoticeRecorder.h"
#include "UserInterface/Sections/Tracks/VxTracksSection.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemRoot.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"
#include "UserInterface/Windows/EffectsDialog/VxEffectsDialog.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Quorvin::Test
{
namespace
{
using testing::ElementsAre;
using testing::ElementsAreArray;
using VX::UI::VxCommandIdentifier;
using VX::UI::VxTracksSection;
using VX::UI::VxTracksTreeViewComponentSide;
using VX::UI::VxTracksTreeViewComponentTrack;
using VX::UI::VxTracksTreeViewItemBase;
using VX::UI::VxTracksTreeViewItemSide;
using VX::UI::VxTracksTreeViewItemTrack;

// Holds one live section over the project data of the base fixture. A test fills the data first,
// through makeSides or makeSamples, and then calls showSection, because tree(), row() and the
// helpers built on them dereference m_section.
class TracksTreeRowsTest : public TracksSectionFixture
{
protected:
    // The base fixture comes first, and the audio controller is registered before a test can build
    // a section, so rows find it when a click moves the playhead.
    void SetUp() override
    {
        TracksSectionFixture::SetUp();
        m_commands.enabled = {VxCommandIdentifier::TracklistAddTracks};
        InterfaceManager::setInterface<VxIAudioController>(&m_audio);
    }

    // Undoes SetUp in reverse: the section goes while the audio controller is still registered,
    // and the registration goes before m_audio, the member it points to, is destroyed.
    void TearDown() override
    {
        m_section.reset();
        InterfaceManager::removeInterface<VxIAudioController>();
        TracksSectionFixture::TearDown();
    }

    // Sides whose tracks have these sample counts ("t<side><track>" as title).
    void makeSamples(const std::vector<std::vector<int>>& samples)
    {
        // makeSides takes track counts, so the sample counts are first reduced to the number of
        // tracks per side: {{44100, 88200, 10}, {}} gives {3, 0}.
        std::vector<int> counts;
        for (const auto& side : samples)
            counts.push_back(static_cast<int>(side.size()));
        makeSides(counts);
        for (std::size_t side = 0; side < samples.size(); ++side)
        {
            auto& tracks = data().getSideRef(static_cast<int>(side));
            // Drops the tracks makeSides put there, so that the side holds just the ones added
            // below with their chosen lengths.
            tracks.removeAllTracks();
            for (std::size_t track = 0; track < samples[side].size(); ++track)
            {
                // Side 0, track 2 becomes "t02". The digits are joined without a separator, so
                // names stay distinct as long as both indices are below ten.
                const auto name = "t" + juce::String(static_cast<int>(side)) + juce::String(static_cast<int>(track));
                tracks.addTrack(VX::Data::VxTrack(name, name, 0, samples[side][track]));
            }
        }
    }

    VxTracksSection& showSection(int width = 400, int height = 300)
    {
        // Builds the rows from the project data as it stands now. Changes that a test wants in the
        // rows from the start have to be made before this call.
        m_section = std::make_unique<VxTracksSection>();
        m_section->setBounds(0, 0, width, height);
        settle();
        // Throws away what building the section posted, so that a later posted() starts from an
        // empty record.
        m_recorder->take();
        return *m_section;
    }

    VxTracksSection& showSides(const std::vector<int>& trackCounts)
    {
        makeSides(trackCounts);
        return showSection();
    }

    juce::TreeView& tree() { return m_section->getTreeView(); }

    // A track of -1 means the side's own row. The side and track must exist in the tree, since the
    // item found is dereferenced; an item of another type makes the reference cast throw
    // std::bad_cast.
    VxTracksTreeViewItemBase& row(int side, int track = -1)
    {
        auto* sideItem = tree().getRootItem()->getSubItem(side);
        auto* item = track < 0 ? sideItem : sideItem->getSubItem(track);
        return dynamic_cast<VxTracksTreeViewItemBase&>(*item);
    }
    VxTracksTreeViewItemTrack& trackRow(int side, int track)
    {
        return dynamic_cast<VxTracksTreeViewItemTrack&>(row(side, track));
    }
    VxTracksTreeViewItemSide& sideRow(int side) { return dynamic_cast<VxTracksTreeViewItemSide&>(row(side)); }

    // Replaces the selection by the given (side, track) pairs, with -1 as the track for a side
    // row. The messages this causes are discarded, so the test sees just what its next action
    // posts.
    void select(const std::vector<std::pair<int, int>>& rows)
    {
        tree().clearSelectedItems();
        // The second argument keeps the rows already selected, so the selection grows pair by
        // pair; the old one was cleared above.
        for (const auto& [side, track] : rows)
            row(side, track).setSelected(true, false);
        settle();
        m_recorder->take();
    }

    // The state-machine events and messages posted since the last call, the selection notices left out.
    std::vector<std::string> posted()
    {
        // Messages are delivered asynchronously, so the queue has to run before the record is
        // read. Taking the record empties it, which makes each call report just what is new.
        settle();
        std::vector<std::string> found;
        for (auto& message : m_recorder->take())
            if (message != "17" && message.rfind("37[", 0) != 0)
                found.push_back(message);
        return found;
    }

    // Replaces the rows by read-only ones, as built while the machine is not in DiscLayout.
    void makeRowsReadOnly()
    {
        // A TreeView does not own its root item, and setting another root would leave the old one
        // allocated. Deleting it also ends every row below it, so references to rows fetched
        // earlier must not be used afterwards.
        tree().deleteRootItem();
        tree().setRootItem(new VX::UI::VxTracksTreeViewItemRoot(true));
    }

    // The row's position within the tree view, at the given point of its row.
    juce::Point<float> inTree(VxTracksTreeViewItemBase& item, juce::Point<int> withinRow)
    {
        // Asks for the position relative to the tree view's top left corner, the coordinates the
        // mouse driver is given, and not relative to the scrolled content.
        const auto area = item.getItemPosition(true);
        return (area.getPosition() + withinRow).toFloat();
    }

    // Declared before m_section, so it is also destroyed after it should a section still exist
    // when the fixture ends.
    LevelFeedingAudioController m_audio;
    std::unique_ptr<VxTracksSection> m_section;
};

// Whether the component or one of its children is a label showing the text.
bool showsLabelText(juce::Component& component, const juce::String& text)
{
    // The text must match in full. A label with another text is not the end of the search, since
    // its own children are still visited below.
    if (auto* label = dynamic_cast<juce::Label*>(&component); label != nullptr && label->getText() == text)
        return true;
    for (auto* child : component.getChildren())
        if (showsLabelText(*child, text))
            return true;
    return false;
}

// The modal effects window now open, or null.
juce::DialogWindow* openEffectsWindow()
{
    // Goes through the active modal components and takes the first that is a DialogWindow, so
    // another kind of modal component on top does not hide the effects window.
    for (int index = 0; index < juce::ModalComponentManager::getInstance()->getNumModalComponents(); ++index)
        if (auto* window = dynamic_cast<juce::DialogWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(index)))
            return window;
    return nullptr;
}

// The window must have an effects dialog as its content: the content pointer is dereferenced, and
// another type makes the cast throw.
VX::UI::VxEffectsDialog& effectsDialogOf(juce::DialogWindow& window)
{
    return dynamic_cast<VX::UI::VxEffectsDialog&>(*window.getContentComponent());
}

// The high-pass effect object in use: Ok puts the dialog's copies in place of the effects.
const void* highPassOf(VX::Data::VxAudioEffectsContainer& effects)
{
    // The address serves as an identity to compare before and after an edit. It is returned as
    // const void* because the tests do not look inside the object.
    return effects.getEffect<VX::Data::VxAudioEffectHighPass>().get();
}

// Changes the model directly, without a dialog, so it belongs before the rows are built.
void enableHighPass(VX::Data::VxAudioEffectsContainer& effects)
{
    effects.getEffect<VX::Data::VxAudioEffectHighPass>()->getEffectEnabled().assign(true);
}

// Compares the tree built from the project with a flat list of rows: indices, height, start sample
// and current mark. A side row has track -1 and start -1.
TEST_F(TracksTreeRowsTest, RowsFollowTheProject)
{
    struct Expected
    {
        int side;
        int track;
        int height;
        int start;
        bool current;
    };
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> samples;
        int currentSide;
        std::vector<Expected> rows;
    };
    // The first side row is 35 high and later ones 45, while tracks take 30. Starts add up the
    // lengths before them within the side: 44100 + 88200 = 132300 for the third track. When all
    // sides are empty there are no rows, yet an empty side beside a filled one keeps its row.
    const Case cases[] = {
        {"no side has tracks", {{}, {}}, 0, {}},
        {"tracks then an empty side",
         {{44100, 88200, 10}, {}},
         1,
         {{0, -1, 35, -1, false}, {0, 0, 30, 0, false}, {0, 1, 30, 44100, false}, {0, 2, 30, 132300, false},
          {1, -1, 45, -1, true}}},
        {"a single side is never marked", {{5}}, 0, {{0, -1, 35, -1, false}, {0, 0, 30, 0, false}}},
        {"an empty first side",
         {{}, {7, 3}, {}},
         0,
         {{0, -1, 35, -1, true}, {1, -1, 45, -1, false}, {1, 0, 30, 0, false}, {1, 1, 30, 7, false},
          {2, -1, 45, -1, false}}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        makeSamples(test.samples);
        handler().setCurrentSideIndex(test.currentSide);
        // A bare root without a tree view is enough here, since indices, heights and starts come
        // from the project data. It is built after the current side was set, because the marks are
        // read from the new rows.
        VX::UI::VxTracksTreeViewItemRoot root(false);
        EXPECT_EQ(root.getItemHeight(), 18);
        EXPECT_FALSE(root.canBeSelected());
        std::vector<std::string> built;
        // Both lists become strings such as "0/1 h30 s44100", so that a mismatch prints the whole
        // tree and a missing or extra row shows up as well.
        std::vector<std::string> expected;
        for (const auto& e : test.rows)
            expected.push_back(std::to_string(e.side) + "/" + std::to_string(e.track) + " h" + std::to_string(e.height) +
                               " s" + std::to_string(e.start) + (e.current ? " current" : ""));
        // Each side is followed by its tracks, the order in which the expected rows are written.
        for (int side = 0; side < root.getNumSubItems(); ++side)
        {
            auto& sideItem = dynamic_cast<VxTracksTreeViewItemBase&>(*root.getSubItem(side));
            const auto describe = [](VxTracksTreeViewItemBase& item) {
                return std::to_string(item.getSideIndex()) + "/" + std::to_string(item.getTrackIndex()) + " h" +
                       std::to_string(item.getItemHeight()) + " s" + std::to_string(item.getStartSample()) +
                       (item.isCurrent() ? " current" : "");
            };
            built.push_back(describe(sideItem));
            for (int track = 0; track < sideItem.getNumSubItems(); ++track)
                built.push_back(describe(dynamic_cast<VxTracksTreeViewItemBase&>(*sideItem.getSubItem(track))));
        }
        EXPECT_THAT(built, ElementsAreArray(expected));
    }

    // Closing the header or a side row is undone at once.
    makeSides({1});
    // From here the rows stand in a real tree view instead of a bare root, so that closing them
    // goes through the view.
    auto& section = showSection();
    auto* root = section.getTreeView().getRootItem();
    root->setOpen(false);
    sideRow(0).setOpen(false);
    EXPECT_TRUE(root->isOpen());
    EXPECT_TRUE(sideRow(0).isOpen());
}

// Checks the texts on the row components against the model, then the toggle state of the effects
// buttons and what read-only rows switch off.
TEST_F(TracksTreeRowsTest, RowComponentsShowNumbersTimesAndEffects)
{
    // The number is the index plus one, padded to two digits; index 99 shows that a third digit is
    // not cut off.
    const std::pair<int, const char*> numbers[] = {{0, "01"}, {8, "09"}, {9, "10"}, {99, "100"}};
    for (const auto& [index, text] : numbers)
        EXPECT_EQ(VxTracksTreeViewComponentTrack::formatTrackNumber(index), text) << index;

    // Row times are sample counts divided by this rate, so the expected texts below hold for 48000
    // samples a second.
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    // The tracks last 61 s, 0.5 s and 2 s. The second therefore starts at 01:01.000, the third at
    // 01:01.500, and the side lasts 63.5 s, shown as 01:03.500.
    makeSamples({{48000 * 61, 24000, 96000}});
    enableHighPass(data().getSideRef(0).getTrackRef(1).getEffects());
    // The gain takes no part in the effects button.
    data().getSideRef(0).getTrackRef(0).getEffects().getEffect<VX::Data::VxAudioEffectGain>()->getEffectEnabled().assign(true);
    data().getSideRef(0).setLabel("A");
    showSection();

    VxTracksTreeViewComponentTrack second(trackRow(0, 1));
    EXPECT_EQ(second.getNumberLabel().getText(), "02");
    EXPECT_EQ(second.getTitleLabel().getText(), "t01");
    EXPECT_EQ(second.getStartLabel().getText(), "01:01.000");
    EXPECT_EQ(second.getDurationLabel().getText(), "00:00.500");
    // This track has the high-pass on. The first track has just its gain on, and its button stays
    // off.
    EXPECT_TRUE(second.getEffectsButton().getToggleState());
    VxTracksTreeViewComponentTrack third(trackRow(0, 2));
    EXPECT_EQ(third.getStartLabel().getText(), "01:01.500");
    VxTracksTreeViewComponentTrack first(trackRow(0, 0));
    EXPECT_FALSE(first.getEffectsButton().getToggleState());
    EXPECT_TRUE(first.getGainControl().isEnabled());

    VxTracksTreeViewComponentSide side(sideRow(0));
    EXPECT_EQ(side.getSideLabel().getText(), "A");
    EXPECT_EQ(side.getDurationLabel().getText(), "01:03.500");
    // The button shows the side's own effects: the high-pass switched on in its second track does
    // not light it.
    EXPECT_FALSE(side.getEffectsButton().getToggleState());

    // Read-only rows edit nothing and cannot be dragged.
    makeRowsReadOnly();
    // New components are made from the read-only rows, because a component gets its editable state
    // from the row it is made for.
    VxTracksTreeViewComponentTrack readOnly(trackRow(0, 0));
    EXPECT_FALSE(readOnly.getGainControl().isEnabled());
    EXPECT_FALSE(readOnly.getEffectsButton().isEnabled());
    EXPECT_TRUE(trackRow(0, 0).getDragSourceDescription().isVoid());
    VxTracksTreeViewComponentSide readOnlySide(sideRow(0));
    EXPECT_FALSE(readOnlySide.getGainControl().isEnabled());
    EXPECT_FALSE(readOnlySide.getEffectsButton().isEnabled());
}

// Columns are placed from the right edge inwards: duration, start, effects button, gain knob. The
// title fills what is left after the number at the left, so each expectation is written relative
// to the column to its right.
TEST_F(TracksTreeRowsTest, RowsAreLaidOutInTheHeaderColumns)
{
    showSides({2, 1});
    const int gap = static_cast<int>(style().getDimension(VX::UI::Style::VxDimensionId::SmallSpacing));
    // Buttons and knobs are one small spacing lower than the nominal row height, and the effects
    // button is square with this side.
    const int size = static_cast<int>(style().getDimension(VX::UI::Style::VxDimensionId::RowHeight)) - gap;

    VxTracksTreeViewComponentTrack track(trackRow(0, 0));
    track.setBounds(0, 0, 400, 30);
    const auto& start = track.getStartLabel();
    const auto& duration = track.getDurationLabel();
    const auto& button = track.getEffectsButton();
    const auto& gain = track.getGainControl();
    EXPECT_EQ(duration.getRight(), 400 - gap);
    EXPECT_EQ(duration.getY(), 1);
    EXPECT_EQ(start.getRight(), duration.getX() - gap);
    EXPECT_EQ(start.getWidth(), duration.getWidth());
    // The button is centred in the 30 high row and moved down by one pixel, the same pixel the
    // duration label leaves free at the top.
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(start.getX() - gap - size, 1 + (30 - size) / 2, size, size));
    EXPECT_EQ(gain.getBounds(), juce::Rectangle<int>(button.getX() - gap - 50, button.getY(), 50, size));
    EXPECT_EQ(track.getNumberLabel().getX(), gap);
    EXPECT_EQ(track.getTitleLabel().getX(), track.getNumberLabel().getRight());
    EXPECT_EQ(track.getTitleLabel().getRight(), gain.getX());

    // The second side is used with a height of 45, the height the tree gives to side rows after
    // the first.
    VxTracksTreeViewComponentSide side(sideRow(1));
    side.setBounds(0, 0, 400, 45);
    // The cells of a side row hang from its bottom, leaving room for the separator line below
    // them. With a spacing of 4, for example, they would end at 45 - 7 = 38.
    const int sideBottom = 45 - (gap + 3);
    EXPECT_EQ(side.getDurationLabel().getBounds(),
              juce::Rectangle<int>(400 - gap - duration.getWidth(), sideBottom - size, duration.getWidth(), size));
    // The side's effects button stands in the column of the tracks' buttons.
    EXPECT_EQ(side.getEffectsButton().getX(), button.getX());
    EXPECT_EQ(side.getGainControl().getX(), gain.getX());
    // The label runs from two pixels after the left gap up to the gain knob, so its width is the
    // knob's x less those gap + 2 pixels.
    EXPECT_EQ(side.getSideLabel().getBounds(),
              juce::Rectangle<int>(gap + 2, sideBottom - size, gain.getX() - gap - 2, size));
}

// The title takes what the other columns leave of the row, so a wider window shows more of it; the whole
// title is the row's tooltip.
TEST_F(TracksTreeRowsTest, TitlesTakeTheRowsLeftoverWidthAndShowWholeAsTooltip)
{
    // One track is enough, since just the width of its title column matters.
    makeSamples({{44100}});
    data().getSideRef(0).getTrackRef(0).setTitle("A title much longer than any title column");
    showSection();
    ASSERT_EQ(trackRow(0, 0).getTooltip(), "A title much longer than any title column");

    VxTracksTreeViewComponentTrack track(trackRow(0, 0));
    track.setBounds(0, 0, 300, 30);
    // The absolute width depends on fonts and style, so the narrow layout is taken as the base and
    // just the difference is checked.
    const int narrow = track.getTitleLabel().getWidth();
    track.setBounds(0, 0, 700, 30);
    // The row grew by 700 - 300 = 400 pixels and all of them go to the title; the other columns
    // keep their widths. The label still holds the full text, whatever part of it fits.
    EXPECT_EQ(track.getTitleLabel().getWidth(), narrow + 400);
    EXPECT_EQ(track.getTitleLabel().getText(), "A title much longer than any title column");
}

// Paints rows into transparent images and reads single pixels, which covers the zebra band, the
// selection highlight, the separator line and the dot of the current side.
TEST_F(TracksTreeRowsTest, RowsPaintTheirBackgroundsMarksAndSeparator)
{
    showSides({2, 1});
    // ARGB images store colours multiplied by their alpha, so reading a translucent pixel back
    // loses precision. At alpha 76 one stored step is worth about 255 / 76 = 3.4 colour steps, and
    // rounding can be off by half of that, hence the tolerance of 2.
    const auto near = [](juce::Colour painted, juce::Colour expected) {
        return std::abs(painted.getAlpha() - expected.getAlpha()) <= 1 &&
               std::abs(painted.getRed() - expected.getRed()) <= 2 &&
               std::abs(painted.getGreen() - expected.getGreen()) <= 2 &&
               std::abs(painted.getBlue() - expected.getBlue()) <= 2;
    };
    // Calls paint() directly, so the image holds the row's own drawing without its child labels
    // and buttons. It starts out cleared, so an alpha of 0 means that the row drew nothing there.
    const auto paintRow = [](juce::Component& component, int height) {
        component.setBounds(0, 0, 400, height);
        juce::Image image(juce::Image::ARGB, 400, height, true);
        juce::Graphics g(image);
        component.paint(g);
        return image;
    };
    const auto highlight = style().getColour(VX::UI::Style::VxColourId::RowHighlight);
    const auto band = style().getColour(VX::UI::Style::VxColourId::RowBackground);

    VxTracksTreeViewComponentTrack even(trackRow(0, 0));
    VxTracksTreeViewComponentTrack odd(trackRow(0, 1));
    // The row at index 0 has no band, the one at index 1 has it at alpha 178, about 70 per cent of
    // 255.
    EXPECT_EQ(paintRow(even, 30).getPixelAt(200, 15).getAlpha(), 0);
    auto oddImage = paintRow(odd, 30);
    EXPECT_TRUE(near(oddImage.getPixelAt(200, 15), band.withAlpha(static_cast<juce::uint8>(178))));
    // The band stops short of the left edge, so a pixel at x = 2 stays empty.
    EXPECT_EQ(oddImage.getPixelAt(2, 15).getAlpha(), 0);
    // Selecting a row without a band shows the highlight on its own, at alpha 76, with no band
    // colour mixed in.
    trackRow(0, 0).setSelected(true, true);
    EXPECT_TRUE(near(paintRow(even, 30).getPixelAt(200, 15), highlight.withAlpha(static_cast<juce::uint8>(76))));

    const int edge = static_cast<int>(style().getDimension(VX::UI::Style::VxDimensionId::SmallSpacing));
    const auto accent = style().getColour(VX::UI::Style::VxColourId::AccentSecondary);
    // The disabled colour scales each channel by about 1 / 1.4 and cuts off the fraction: 200
    // becomes 142. The alpha is kept.
    const auto darker = juce::Colour(static_cast<juce::uint8>(accent.getRed() * 0.71428573f),
                                     static_cast<juce::uint8>(accent.getGreen() * 0.71428573f),
                                     static_cast<juce::uint8>(accent.getBlue() * 0.71428573f), accent.getAlpha());
    // The rows already exist and do not learn of the new index by themselves here, so the marks
    // are set on both by hand to match the handler.
    handler().setCurrentSideIndex(1);
    sideRow(0).setCurrent(false);
    sideRow(1).setCurrent(true);
    VxTracksTreeViewComponentSide side(sideRow(1));
    auto image = paintRow(side, 45);
    // The separator runs one small spacing above the bottom of the 45 high row, below the cells.
    EXPECT_TRUE(near(image.getPixelAt(200, 45 - edge), accent));
    // The dot is found through the label: 19 pixels in from its left edge and half a font height
    // above its bottom, so the check follows the style's font and spacing.
    const auto dotCentre = juce::Point<int>(side.getSideLabel().getX() + 19,
                                            juce::roundToInt(side.getSideLabel().getBottom() -
                                                             side.getSideLabel().getFont().getHeight() / 2.0f - 0.5f));
    EXPECT_TRUE(near(image.getPixelAt(dotCentre.x, dotCentre.y), accent));
    // Disabling the component darkens both the separator and the dot; the row item and its current
    // mark stay as they are.
    side.setEnabled(false);
    image = paintRow(side, 45);
    EXPECT_TRUE(near(image.getPixelAt(200, 45 - edge), darker));
    EXPECT_TRUE(near(image.getPixelAt(dotCentre.x, dotCentre.y), darker));

    // A side that is not current keeps its separator in the full accent colour but leaves the
    // place of the dot empty.
    VxTracksTreeViewComponentSide other(sideRow(0));
    image = paintRow(other, 45);
    EXPECT_EQ(image.getPixelAt(dotCentre.x, dotCentre.y).getAlpha(), 0);
    EXPECT_TRUE(near(image.getPixelAt(200, 45 - edge), accent));
}

// Drops a selection of rows on a side row and checks the one MoveTracks message, or none, that
// results. Insert positions count the rows as they stand before the move.
TEST_F(TracksTreeRowsTest, DroppedTrackRowsMoveByTheSelection)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> selected;
        int targetSide;
        int insertIndex;
        std::vector<std::string> expected;
        std::vector<std::string> failedChecks;
    };
    // Track 2 dropped at 2 or at 3 would end where it is, so nothing is posted; index 0 on another
    // side is a real move. Tracks are named in row order, not in the order they were selected. A
    // side row fails a check: found first it stops the drop, found after a track it is left out
    // and the track still moves.
    const Case cases[] = {
        {"onto its own place", {{0, 2}}, 0, 2, {}, {}},
        {"just after its own place", {{0, 2}}, 0, 3, {}, {}},
        {"to the top of its side", {{0, 2}}, 0, 0, {"MoveTracks Side/Track:0/2 --> 0/0"}, {}},
        {"from two sides", {{1, 0}, {0, 3}}, 2, 1, {"MoveTracks Side/Track:0/3Side/Track:1/0 --> 2/1"}, {}},
        {"own place on another side", {{1, 0}}, 0, 0, {"MoveTracks Side/Track:1/0 --> 0/0"}, {}},
        {"a side row first", {{0, -1}, {0, 1}}, 1, 0, {}, {"!\"Unknown TreeView Item Dropped\""}},
        {"a side row among tracks",
         {{0, 1}, {1, -1}},
         2,
         0,
         {"MoveTracks Side/Track:0/1 --> 2/0"},
         {"!\"Unknown TreeView Item Dropped\""}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The old section goes before the project is rebuilt, so its rows do not stand over
        // changed data and two sections are not alive at once.
        m_section.reset();
        showSides({4, 2, 1});
        select(test.selected);
        // Set up after the section and the selection, so it collects just the checks that fail
        // during the drop.
        FailedCheckRecorder failedChecks;
        // Taken from track 0/0, which no case selects or expects to move: the drop goes by the
        // tree's selection, not by the indices in the description.
        const auto description = trackRow(0, 0).getDragSourceDescription();
        // The tree is named as the source component, as in a real drag, because drags from
        // elsewhere are refused.
        const juce::DragAndDropTarget::SourceDetails details(description, &tree(), {});
        ASSERT_TRUE(sideRow(test.targetSide).isInterestedInDragSource(details));
        sideRow(test.targetSide).itemDropped(details, test.insertIndex);
        std::vector<std::string> moves;
        // Other messages may accompany a drop; just the move itself is compared.
        for (auto& message : posted())
            if (message.rfind("MoveTracks", 0) == 0)
                moves.push_back(message);
        EXPECT_THAT(moves, ElementsAreArray(test.expected));
        EXPECT_THAT(failedChecks.expressions(), ElementsAreArray(test.failedChecks));
    }

    m_section.reset();
    showSides({4, 2, 1});
    // The description: side then track, little-endian 32-bit each; foreign drags are refused.
    const auto description = trackRow(1, 1).getDragSourceDescription();
    ASSERT_NE(description.getBinaryData(), nullptr);
    // The length is given explicitly, since the bytes contain zeros that would end a plain string.
    // Side 1 and track 1 each fill four bytes, low byte first.
    const juce::MemoryBlock expected("\x01\x00\x00\x00\x01\x00\x00\x00", 8);
    EXPECT_EQ(*description.getBinaryData(), expected);
    juce::Label stranger;
    // A correct description from another component is refused, and so is plain text from the tree
    // itself: source and content both have to fit.
    EXPECT_FALSE(sideRow(0).isInterestedInDragSource({description, &stranger, {}}));
    EXPECT_FALSE(sideRow(0).isInterestedInDragSource({juce::var("text"), &tree(), {}}));
}

TEST_F(TracksTreeRowsTest, ClicksMoveThePlayheadAndDoubleClicksOnTheTitleOpenItsEditor)
{
    // Lengths 100, 250 and 400 put the track starts at 0, 100 and 350, which are the playhead
    // positions the clicks should give.
    makeSamples({{100, 250, 400}});
    showSection();
    MouseDriver mouse(tree());
    // A known size and origin for the tree, so that positions within a row can be turned into
    // mouse positions; settling lets the view lay out its rows before the first click.
    tree().setBounds(0, 0, 400, 300);
    settle();

    mouse.click(inTree(trackRow(0, 2), {300, 15}));
    EXPECT_EQ(m_audio.playhead, 350);
    mouse.click(inTree(trackRow(0, 0), {300, 15}));
    EXPECT_EQ(m_audio.playhead, 0);

    struct Case
    {
        const char* name;
        bool readOnly;
        bool onTitle;
        bool opens;
    };
    // The read-only case stands last, because it replaces the rows and they are not made editable
    // again.
    const Case cases[] = {{"on the title", false, true, true},
                          {"on the number", false, false, false},
                          {"read-only", true, true, false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        if (test.readOnly)
            makeRowsReadOnly();
        // The tree creates components for visible rows while messages run. Without this, the rows
        // just replaced might have none yet, and the check below would fail.
        settle();
        auto& item = trackRow(0, 1);
        auto* rowComponent = dynamic_cast<VxTracksTreeViewComponentTrack*>(item.getRowComponent());
        ASSERT_NE(rowComponent, nullptr);
        auto& title = rowComponent->getTitleLabel();
        // Label bounds are relative to the row component, which is what inTree expects for a point
        // within the row.
        const auto target = test.onTitle ? title.getBounds().getCentre()
                                         : rowComponent->getNumberLabel().getBounds().getCentre();
        mouse.doubleClick(inTree(item, target));
        settle();
        EXPECT_EQ(title.isBeingEdited(), test.opens);
        // Closes the editor and discards its content, so the title stays unchanged and the next
        // case does not start with an open editor.
        if (title.isBeingEdited())
            title.hideEditor(true);
        settle();
        m_recorder->take();
    }
}

// Sides A, B and C of one track each, B's track selected: a click on any part of side A's row (its name, its
// duration, the free stripe above them, its gain knob, its effects button) or of A's track row (number, title,
// start, duration, knob, button) chooses that row alone, as the row's free part does: B's track no longer looks
// chosen, and no command acts on it.
TEST_F(TracksTreeRowsTest, AClickOnAnyPartOfARowChoosesThatRowAlone)
{
    makeSamples({{100}, {100}, {100}});
    showSection();
    MouseDriver mouse(tree());
    tree().setBounds(0, 0, 400, 300);
    settle();
    using Part = std::function<juce::Rectangle<int>(juce::Component&)>;
    // Turns a label getter into a function from row component to rectangle. The bounds are asked
    // for at the time of the click and not when the table is built, because the row components may
    // be replaced between cases.
    const auto sidePart = [](juce::Label& (VxTracksTreeViewComponentSide::*part)()) -> Part {
        return [part](juce::Component& row) { return (dynamic_cast<VxTracksTreeViewComponentSide&>(row).*part)().getBounds(); };
    };
    const auto trackPart = [](juce::Label& (VxTracksTreeViewComponentTrack::*part)()) -> Part {
        return [part](juce::Component& row) { return (dynamic_cast<VxTracksTreeViewComponentTrack&>(row).*part)().getBounds(); };
    };
    struct Case
    {
        const char* name;
        int track;
        Part part;
    };
    // A track of -1 aims at side A's own row. The free stripe is a fixed rectangle near the top of
    // the row, above the cells that hang from its bottom.
    const Case cases[] = {
        {"side name", -1, sidePart(&VxTracksTreeViewComponentSide::getSideLabel)},
        {"side duration", -1, sidePart(&VxTracksTreeViewComponentSide::getDurationLabel)},
        {"side's free stripe", -1, [](juce::Component&) { return juce::Rectangle<int>(300, 1, 2, 4); }},
        {"side gain knob", -1,
         [](juce::Component& row) { return dynamic_cast<VxTracksTreeViewComponentSide&>(row).getGainControl().getBounds(); }},
        {"side effects button", -1,
         [](juce::Component& row) { return dynamic_cast<VxTracksTreeViewComponentSide&>(row).getEffectsButton().getBounds(); }},
        {"track number", 0, trackPart(&VxTracksTreeViewComponentTrack::getNumberLabel)},
        {"track title", 0,
         [](juce::Component& row) { return dynamic_cast<VxTracksTreeViewComponentTrack&>(row).getTitleLabel().getBounds(); }},
        {"track start", 0, trackPart(&VxTracksTreeViewComponentTrack::getStartLabel)},
        {"track duration", 0, trackPart(&VxTracksTreeViewComponentTrack::getDurationLabel)},
        {"track gain knob", 0,
         [](juce::Component& row) { return dynamic_cast<VxTracksTreeViewComponentTrack&>(row).getGainControl().getBounds(); }},
        {"track effects button", 0,
         [](juce::Component& row) { return dynamic_cast<VxTracksTreeViewComponentTrack&>(row).getEffectsButton().getBounds(); }},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Gives each case the same start: B's track selected and nothing else, whatever the
        // previous click chose.
        select({{1, 0}});
        auto* rowComponent = row(0, test.track).getRowComponent();
        ASSERT_NE(rowComponent, nullptr);
        const auto target = inTree(row(0, test.track), test.part(*rowComponent).getCentre());
        // Clicks and checks in one go: a change of the current side rebuilds the rows later.
        mouse.press(target);
        mouse.release(target);
        // A click on an effects button may open its modal window. It is closed here, since a modal
        // window would keep the clicks of the following cases from the tree.
        if (auto* window = openEffectsWindow())
            window->exitModalState(0);
        EXPECT_TRUE(row(0, test.track).isSelected());
        EXPECT_FALSE(row(1, 0).isSelected()) << "the old selection still looks chosen";
        // Together with the two checks above, this rules out a third row being selected as well.
        EXPECT_EQ(tree().getNumSelectedItems(), 1);
        // Lets a pending rebuild finish within this case, so the next one looks up rows that stay
        // in place.
        settle();
    }
}

// The key is taken just when the row is selected and Return comes without modifiers. In the other
// cases keyPressed returns false, which leaves the key to other handlers, and nothing is posted.
TEST_F(TracksTreeRowsTest, ReturnOnASelectedSideRowSwitchesToIt)
{
    showSides({1, 1});
    // Made while the row is not selected; the same component answers differently after select(),
    // so it asks its row at the time of the key press.
    VxTracksTreeViewComponentSide side(sideRow(1));
    EXPECT_FALSE(side.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    select({{1, -1}});
    EXPECT_FALSE(side.keyPressed(juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE(side.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_THAT(posted(), ElementsAre());
    EXPECT_TRUE(side.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_THAT(posted(), ElementsAre("SwitchCurrentSide Index:1"));
}

// Adds what a modal effects dialog needs to the row fixture: a way to open it, and a retry limit
// that is restored after the test. Exit result 1 stands for Ok and 2 for Cancel.
class TracksEffectsDialogTest : public TracksTreeRowsTest
{
protected:
    void TearDown() override
    {
        // Leaving the modal state takes the window out of the active modal components, so the loop
        // ends. Cancel is used so that closing a window left open by a failed test writes nothing.
        while (auto* window = openEffectsWindow())
            window->exitModalState(2);
        // Lets the closing of the windows run to its end while the section and the project still
        // exist.
        settle();
        VX::UI::VxTracksTreeViewComponentBase::setEffectsRetryMilliseconds(m_retry);
        TracksTreeRowsTest::TearDown();
    }

    // Opens the effects dialog of track (0, 1) with its button and checks its titles.
    juce::DialogWindow& openTrackEffects()
    {
        auto* rowComponent = dynamic_cast<VxTracksTreeViewComponentTrack*>(trackRow(0, 1).getRowComponent());
        EXPECT_NE(rowComponent, nullptr);
        // triggerClick posts the click instead of carrying it out, so messages have to be pumped
        // until the window exists.
        rowComponent->getEffectsButton().triggerClick();
        EXPECT_TRUE(pumpMessagesUntil([] { return openEffectsWindow() != nullptr; }));
        auto& window = *openEffectsWindow();
        EXPECT_EQ(window.getName(), "Effect Settings");
        EXPECT_TRUE(showsLabelText(effectsDialogOf(window), "Track: t01"));
        return window;
    }

    // The identity of one track's high-pass effect. It goes by the track's present position, so
    // after a move the same index can give another track's effect.
    const void* trackHighPass(int side, int track)
    {
        return highPassOf(data().getSideRef(side).getTrackRef(track).getEffects());
    }

    StandaloneApplicationScope m_standalone;
    // The limit is static and shared by all rows, so the value returned on setting it is kept and
    // given back in TearDown. Three seconds leave the retry time to succeed once a test releases
    // the project.
    int m_retry = VX::UI::VxTracksTreeViewComponentBase::setEffectsRetryMilliseconds(3000);
};

// Cancel leaves the effect object in place, while Ok puts another one there. Of the recorded
// messages, "39" comes with opening and "40" with closing; "22" follows when effects were written.
TEST_F(TracksEffectsDialogTest, OkReplacesTheEffectsAndCancelDropsTheCopy)
{
    showSides({2, 1});
    const auto* before = trackHighPass(0, 1);
    // The track beside the edited one is watched too, to show that Ok replaces the effects of one
    // track alone.
    const auto* neighbour = trackHighPass(0, 0);
    openTrackEffects().exitModalState(2);
    EXPECT_THAT(posted(), ElementsAre("39", "40"));
    EXPECT_EQ(trackHighPass(0, 1), before);

    openTrackEffects().exitModalState(1);
    EXPECT_THAT(posted(), ElementsAre("39", "40", "22"));
    EXPECT_NE(trackHighPass(0, 1), before);
    EXPECT_EQ(trackHighPass(0, 0), neighbour);

    // A side's dialog is headed by its label and replaces the side's effects.
    data().getSideRef(1).setLabel("B");
    const auto* sideBefore = highPassOf(data().getSideRef(1).getEffects());
    // The same steps as for a track, but through the side's own row component, whose button opens
    // a dialog on the side's container.
    auto* sideComponent = dynamic_cast<VxTracksTreeViewComponentSide*>(sideRow(1).getRowComponent());
    ASSERT_NE(sideComponent, nullptr);
    sideComponent->getEffectsButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([] { return openEffectsWindow() != nullptr; }));
    EXPECT_TRUE(showsLabelText(effectsDialogOf(*openEffectsWindow()), "Side B"));
    openEffectsWindow()->exitModalState(1);
    EXPECT_THAT(posted(), ElementsAre("39", "40", "22"));
    EXPECT_NE(highPassOf(data().getSideRef(1).getEffects()), sideBefore);
}

// The dialog has to remember its track, not the row or the index it was opened from: the rows are
// rebuilt and the track changes its place before Ok.
TEST_F(TracksEffectsDialogTest, OkReachesTheTrackAfterTheRowsWereRebuiltAndTheTracksMoved)
{
    showSides({3});
    const auto* first = trackHighPass(0, 0);
    const auto* last = trackHighPass(0, 2);
    const auto* edited = trackHighPass(0, 1);
    auto& window = openTrackEffects();
    // This message makes the section rebuild its rows while the dialog is open. It is the first
    // "22" in the list expected below; the second one comes from Ok.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageEffectSettingsChanged>());
    settle();
    // The edited track moves to the end while the dialog is open.
    data().getSideRef(0).moveTrack(1, 3);
    window.exitModalState(1);
    EXPECT_THAT(posted(), ElementsAre("39", "22", "40", "22"));
    // moveTrack(1, 3) turns t00, t01, t02 into t00, t02, t01. Index 1 therefore holds the former
    // last effect untouched, and the new effect object is found at index 2.
    EXPECT_EQ(trackHighPass(0, 0), first);
    EXPECT_EQ(trackHighPass(0, 1), last);
    EXPECT_NE(trackHighPass(0, 2), edited);
    EXPECT_EQ(data().getSideRef(0).getTrackRef(2).getTitle(), "t01");
}

// First the project becomes free within the retry limit and the edit is written late; then it
// stays busy beyond the limit and the edit is dropped with one notice.
TEST_F(TracksEffectsDialogTest, OkWaitsForABusyProjectAndGivesUpTellingTheUser)
{
    showSides({2});
    const auto* before = trackHighPass(0, 1);
    {
        auto& window = openTrackEffects();
        // Taken after the dialog opened and before Ok, so just the writing meets the lock. It is
        // released at the end of this block, which lets the retry succeed.
        ProjectDataLockHolder busy;
        window.exitModalState(1);
        // The dialog has closed although nothing is written yet; the "22" that reports the change
        // is still to come.
        EXPECT_THAT(posted(), ElementsAre("39", "40"));
        EXPECT_EQ(trackHighPass(0, 1), before);
    }
    ASSERT_TRUE(pumpMessagesUntil([&] { return trackHighPass(0, 1) != before; }));
    EXPECT_THAT(posted(), ElementsAre("22"));
    EXPECT_FALSE(m_log.contains("TryLockError"));

    // Shortens the limit so that giving up takes 60 ms instead of three seconds.
    VX::UI::VxTracksTreeViewComponentBase::setEffectsRetryMilliseconds(60);
    before = trackHighPass(0, 1);
    auto& window = openTrackEffects();
    {
        // Declared outside the lock's block, so the recorder still listens after the lock is
        // released and would catch a second notice.
        const Quorvin::Test::BusyNoticeRecorder notices;
        {
            ProjectDataLockHolder busy;
            window.exitModalState(1);
            ASSERT_TRUE(pumpMessagesUntil([&] { return notices.busyNotices() == 1; }));
        }
        EXPECT_EQ(notices.titles().size(), 1u);
    }
    EXPECT_FALSE(m_log.contains("TryLockError"));
    // The lock is free again, yet the edit is not written: after giving up, no retry is left, and
    // no "22" follows.
    EXPECT_EQ(trackHighPass(0, 1), before);
    EXPECT_THAT(posted(), ElementsAre("39", "40"));
}

// An edit still retried after its dialog closed is work under way for the project it was made for: a project handed
// over waits for it, and a project opened meanwhile, even the same bundle again with the same track, takes nothing.
TEST_F(TracksEffectsDialogTest, AnEditStillRetriedHoldsAHandOverAndLandsInNoOtherProject)
{
    showSides({2});
    const auto* before = trackHighPass(0, 1);
    auto& window = openTrackEffects();
    // In place before Ok, so a notice shown at any point of the retry is recorded.
    const Quorvin::Test::BusyNoticeRecorder notices;
    {
        ProjectDataLockHolder busy;
        window.exitModalState(1);
        // The edit cannot be written under the lock, so it counts as work under way once the
        // dialog has handed it over.
        ASSERT_TRUE(pumpMessagesUntil([] { return VX::ProjectHandling::VxWorkUnderWay::isAnyUnderWay(); }));
        EXPECT_EQ(VX::ProjectHandling::VxWorkUnderWay::describe(), "an effects edit to be written");
        // Opened under the busy hold, as a load replaces the project.
        VX::ProjectHandling::VxProjectGeneration::advance();
    }
    // After the lock is released, the retry finds another project generation, drops the edit and
    // ends the work under way.
    ASSERT_TRUE(pumpMessagesUntil([] { return !VX::ProjectHandling::VxWorkUnderWay::isAnyUnderWay(); }));
    settle();
    // Track and project data are the same as before and the lock is free, so the changed
    // generation alone keeps the edit out. The user is told once, and no "22" is posted.
    EXPECT_EQ(trackHighPass(0, 1), before);
    EXPECT_THAT(notices.titles(), ElementsAre("Project Changed"));
    EXPECT_THAT(posted(), ElementsAre("39", "40"));
}

// The gain a row shows and whether its knob may change it.
struct RowGainShown
{
    juce::String text;
    bool enabled;
};

// Serves track and side rows alike, since both offer findGainControl. A row without a control
// yields "no knob" and counts as disabled, so the comparison fails with a readable text instead of
// a null access.
template <typename Row>
RowGainShown gainShownBy(Row& rowComponent)
{
    auto* control = rowComponent.findGainControl();
    if (control == nullptr)
        return {"no knob", false};
    return {control->getValueLabel().getText(), control->isEnabled()};
}

// A reference into the effect held by the container, so setting it changes the project data
// itself.
VX::Data::VxProjectDataDecibelRange& gainOf(VX::Data::VxAudioEffectsContainer& effects)
{
    return effects.getEffect<VX::Data::VxAudioEffectGain>()->getAudioGain();
}

// Covers the ways a row loses its track or side: the data is locked, a removal has shifted the
// indices, or the side is gone. The row then keeps showing the values it was built with, on a knob
// that cannot be used.
TEST_F(TracksTreeRowsTest, RowsThatCannotReachTheirTrackShowTheGainAsBuiltOnADisabledKnob)
{
    makeSides({3});
    // Sets a gain without notifying listeners. ASSERT_TRUE leaves just this lambda, so a failure
    // is recorded but the test goes on.
    const auto setGain = [](VX::Data::VxAudioEffectsContainer& effects, double decibels) {
        ASSERT_TRUE(gainOf(effects).set(VX::Util::Units::decibel_t(decibels),
                                        Ostrel::Typewrapper::NotificationOptions::None,
                                        Ostrel::Typewrapper::ChangeOrigin::Setter));
    };
    // Tracks get 1.0, 2.0 and 3.0 and the side -2.0, so each text shown below tells whose gain it
    // is.
    for (int track : {0, 1, 2})
        setGain(data().getSideRef(0).getTrackRef(track).getEffects(), track + 1.0);
    setGain(data().getSideRef(0).getEffects(), -2.0);
    showSection();
    {
        // The normal case for comparison: with the data free, the same row shows 2.0 on a knob
        // that is enabled.
        VxTracksTreeViewComponentTrack reachable(trackRow(0, 1));
        EXPECT_EQ(gainShownBy(reachable).text, "2.0");
        EXPECT_TRUE(gainShownBy(reachable).enabled);
    }

    // Rows made while groove processing holds the project data, as when they come into view then.
    {
        // Held before the components are made, so they cannot read the gain from the project and
        // have to take it from their row items.
        ProjectDataLockHolder busy;
        VxTracksTreeViewComponentTrack track(trackRow(0, 1));
        EXPECT_EQ(gainShownBy(track).text, "2.0");
        EXPECT_FALSE(gainShownBy(track).enabled);
        VxTracksTreeViewComponentSide side(sideRow(0));
        EXPECT_EQ(gainShownBy(side).text, "-2.0");
        EXPECT_FALSE(gainShownBy(side).enabled);
        EXPECT_TRUE(track.getEffectsButton().isEnabled()) << "the row itself is editable";
    }

    // A removal carried out while the rows still stand: every row of the side now names another track or
    // none at all, and reaches none.
    data().getSideRef(0).removeTrack(0);
    // After the removal t01 and t02 stand at indices 0 and 1. Row 0 now points at t01, row 1 at
    // t02 and row 2 past the end. All three still show their old title and gain, such as "t00"
    // with 1.0, and refuse to open a dialog on the wrong track.
    for (int track : {0, 1, 2})
    {
        SCOPED_TRACE(track);
        EXPECT_EQ(trackRow(0, track).findSettledTrack(), nullptr);
        VxTracksTreeViewComponentTrack rowComponent(trackRow(0, track));
        rowComponent.setBounds(0, 0, 400, 30);
        EXPECT_EQ(gainShownBy(rowComponent).text, juce::String(track + 1.0, 1));
        EXPECT_FALSE(gainShownBy(rowComponent).enabled);
        EXPECT_EQ(rowComponent.getTitleLabel().getText(), "t0" + juce::String(track));
        rowComponent.showEffectsDialog();
        EXPECT_EQ(openEffectsWindow(), nullptr);
        // The tree makes row components this way whenever rows come into view, as after a resize.
        auto made = trackRow(0, track).createItemComponent();
        EXPECT_FALSE(gainShownBy(dynamic_cast<VxTracksTreeViewComponentTrack&>(*made)).enabled);
    }
    // A side that is gone reaches nothing either.
    data().addSide();
    // Built while the second side exists, so the root gets a row for it. Removing the side
    // afterwards leaves that row with an index that has no side.
    VX::UI::VxTracksTreeViewItemRoot root(false);
    data().removeSide(1);
    VxTracksTreeViewComponentSide gone(dynamic_cast<VxTracksTreeViewItemSide&>(*root.getSubItem(1)));
    EXPECT_FALSE(gainShownBy(gone).enabled);
}
} // namespace
} // namespace Quorvin::Test

/*
 * Checks a statistics window in two ways: by reading the geometry and header of the table inside
 * it, and by painting cells and the window into small in-memory images and reading pixels back.
 * The table's model is called directly with a graphics context, so the window is not put on
 * screen. Several checks concern the colour left set in the context after painting, which shows
 * only when a later fill uses it.
 */
#include "UserInterface/Windows/GrooveStatistics/VxGrooveStatisticsWindow.h"

#include "Source/UserInterface/StyledComponentFixture.h"

#include <gtest/gtest.h>

using VX::UI::VxGrooveStatisticsWindow;

namespace
{
using VxGrooveStatisticsWindowTest = Quorvin::Test::StyledComponentFixture;
} // namespace

TEST_F(VxGrooveStatisticsWindowTest, TableHasFiveRowsAndTheFourStatisticColumns)
{
    VxGrooveStatisticsWindow window;
    EXPECT_EQ(window.getWidth(), 600);
    EXPECT_EQ(window.getHeight(), 400);
    EXPECT_TRUE(window.canClose());
    EXPECT_TRUE(window.dialogShouldClose());

    auto& table = window.getTable();
    EXPECT_EQ(table.getParentComponent(), &window);
    EXPECT_TRUE(table.isVisible());
    EXPECT_EQ(table.getBounds(), window.getLocalBounds());
    // A second size, different from the initial 600 by 400, shows that the table follows the
    // window rather than being laid out once.
    window.setSize(800, 700);
    EXPECT_EQ(table.getBounds(), window.getLocalBounds());

    ASSERT_NE(table.getModel(), nullptr);
    EXPECT_EQ(table.getModel()->getNumRows(), 5);
    auto& header = table.getHeader();
    ASSERT_EQ(header.getNumColumns(true), 4);
    const char* names[] = {"Parameter", "Min", "Max", "Avg"};
    for (int index = 0; index < 4; ++index)
    {
        // Column ids start at 1, since JUCE's header uses 0 for "no column"; index 0 therefore
        // maps to id 1 and index 3 to id 4.
        const int id = header.getColumnIdOfIndex(index, true);
        EXPECT_EQ(id, index + 1);
        EXPECT_EQ(header.getColumnName(id), names[index]);
        EXPECT_EQ(header.getColumnWidth(id), 180);
    }
    // Id 2 is the "Min" column; the requested 5 pixels must be raised to the lower limit of 30.
    header.setColumnWidth(2, 5);
    EXPECT_EQ(header.getColumnWidth(2), 30) << "minimum width";
}

TEST_F(VxGrooveStatisticsWindowTest, EveryCellIsABlackBoxWithAGreyInnerFrameAndNoText)
{
    VxGrooveStatisticsWindow window;
    auto* model = window.getTable().getModel();
    constexpr int width = 40;
    constexpr int height = 12;
    // The image starts cleared, so a pixel that still reads 0 was not painted.
    juce::Image cell(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics graphics(cell);
        model->paintRowBackground(graphics, 0, width, height, true);
        EXPECT_EQ(cell.getPixelAt(5, 5).getARGB(), 0u) << "the row background stays unpainted";
        model->paintCell(graphics, 4, 1, width, height, true);
    }
    const auto black = juce::Colour(0xff000000);
    const auto grey = juce::Colour(0xff808080);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The frame sits one pixel inside the edge: for 40 by 12 it runs along columns 1 and
            // 38 and rows 1 and 10. Thus (1, 1) is grey while (0, 1) is black.
            const bool onFrame = (x >= 1 && x <= width - 2 && (y == 1 || y == height - 2))
                                 || (y >= 1 && y <= height - 2 && (x == 1 || x == width - 2));
            EXPECT_EQ(cell.getPixelAt(x, y), onFrame ? grey : black) << x << "," << y;
        }

    // The cell leaves the light text colour set for whatever paints after it.
    juce::Image after(juce::Image::ARGB, 2, 2, true);
    juce::Graphics graphics(after);
    model->paintCell(graphics, 0, 2, 2, 2, false);
    // Without an argument the fill uses the context's current colour. A fresh context starts with
    // black, so the light value can only come from the paintCell call.
    graphics.fillAll();
    EXPECT_EQ(after.getPixelAt(0, 0), juce::Colour(0xfff5f5f5));
}

TEST_F(VxGrooveStatisticsWindowTest, TheWindowLeavesTheHighlightFillSetAndPaintsNothingItself)
{
    VxGrooveStatisticsWindow window;
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::Graphics graphics(image);
    window.paint(graphics);
    EXPECT_EQ(image.getPixelAt(1, 1).getARGB(), 0u);
    graphics.fillAll();
    EXPECT_EQ(image.getPixelAt(1, 1).getARGB(), argb(VX::UI::Style::VxColourId::HighlightFill1));
}

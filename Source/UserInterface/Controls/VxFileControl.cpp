/*
 * Shows a folder item and lets the user change it by browsing or resetting. Both buttons end in
 * write(), which stores the folder and then refreshes the path and the reset button from the item.
 */
#include "UserInterface/Controls/VxFileControl.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "UserInterface/Common/VxModalFileChooser.h"
#include "UserInterface/Common/VxLayout.h"

#include <utility>

namespace VX::UI
{
VxFileControl::VxFileControl(Data::VxProjectDataFile& item, const juce::String& chooserTitle)
    : VxBoundControl(item.getItemId()),
      m_item(item),
      m_chooser_title(chooserTitle)
{
    m_path_label.setJustificationType(juce::Justification::centredRight);
    m_path_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::TextBright));
    // A scale of 1 keeps long paths from being squeezed horizontally.
    m_path_label.setMinimumHorizontalScale(1.0f);
    m_path_label.setEditable(false, false);
    addAndMakeVisible(m_path_label);
    m_browse_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { browse(); });
    addAndMakeVisible(m_browse_button);
    m_reset_button.setImages(m_style->getDrawable(Style::VxDrawableId::Reset).get(), 7);
    m_reset_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { reset(); });
    // Added hidden; updateDisplay() decides whether it shows.
    addChildComponent(m_reset_button);
    updateDisplay();
}

// The chooser must not be empty, since browse() calls it unchecked.
void VxFileControl::setDirectoryChooser(DirectoryChooser chooser)
{
    m_chooser = std::move(chooser);
}

std::optional<juce::File> VxFileControl::chooseWithFramework(const juce::String& title, const juce::File& start)
{
    const auto chosen = VxModalFileChooser::choose(
        {title, start, {}, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
         true});
    // An empty result means that the user cancelled, and browse() then writes nothing.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.getFirst();
}

void VxFileControl::browse()
{
    if (const auto folder = m_chooser(m_chooser_title, m_item.get()))
        write(*folder);
}

void VxFileControl::reset()
{
    write(m_item.getDefaultValue());
}

void VxFileControl::write(const juce::File& folder)
{
    writeTagged([this, &folder] { m_item.set(folder, notifyFlags, setterOrigin); });
    // The display reads the item again, so it shows what is stored rather than what was asked for.
    updateDisplay();
}

void VxFileControl::updateDisplay()
{
    const auto current = m_item.get();
    const auto& defaultFolder = m_item.getDefaultValue();
    const auto isDefault = current == defaultFolder;
    m_reset_button.setVisible(!isDefault);
    // A default folder /data shows as "Default (/data)", any other by its path alone.
    m_path_label.setText(isDefault ? "Default (" + defaultFolder.getFullPathName() + ")" : current.getFullPathName(),
                         juce::dontSendNotification);
}

// The order matters: the reset button is placed from the browse button, and the path from the name
// label and the reset button.
void VxFileControl::resized()
{
    const auto rowHeight = m_style->getDimension(Style::VxDimensionId::RowHeight);
    const auto row = static_cast<int>(rowHeight);
    m_name_label.setSize(static_cast<int>(getWidth() * 0.4), getHeight());
    VxLayout::relative(this, m_name_label, AlignLeftEdge | CenterVertically, 0.0f, 0.0f);
    m_browse_button.setSize(row, static_cast<int>(0.75f * rowHeight));
    VxLayout::relative(this, m_browse_button, AlignRightEdge | CenterVertically, 0.0f, 0.0f);
    m_reset_button.setSize(row, row);
    VxLayout::relative(m_browse_button, m_reset_button, AttachLeft | CenterVertically,
                       m_style->getDimension(Style::VxDimensionId::SmallSpacing), 0.0f);
    // Width 0 for now: this step only finds the left edge and the vertical centre.
    m_path_label.setSize(0, static_cast<int>(m_style->getDimension(Style::VxDimensionId::DropdownHeight)));
    VxLayout::relative(m_name_label, m_path_label, AttachRight | CenterVertically, 0.0f, 0.0f);
    // The hidden reset button keeps its place, so the path's right edge stays put. With the path
    // at 120, the button at 240 and a spacing of 10, the width is 110; a narrow control gets 0
    // rather than a negative width.
    const auto right = m_reset_button.getX() - static_cast<int>(m_style->getDimension(Style::VxDimensionId::Spacing));
    m_path_label.setBounds(m_path_label.getX(), m_path_label.getY(), std::max(right - m_path_label.getX(), 0),
                           m_path_label.getHeight());
}
} // namespace VX::UI

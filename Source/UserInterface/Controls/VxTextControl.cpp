/*
 * Moves text between a string item and a multi-line editor. The constructor loads the editor; a
 * focus loss, which Escape also brings about, runs commitText, and commitPendingEdit covers an
 * edit still under way while the editor has the focus.
 */
#include "UserInterface/Controls/VxTextByteLimit.h"
#include "UserInterface/Controls/VxTextControl.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "UserInterface/Common/VxLayout.h"
#include "Utilities/VxUtf8Text.h"

namespace VX::UI
{
VxTextControl::VxTextControl(Data::VxProjectDataString& item)
    : VxBoundControl(item.getItemId()),
      m_item(item)
{
    m_editor.setMultiLine(true, true);
    // Set before the first setText, so that the loaded text passes the filter as well.
    VxTextByteLimit::applyToTextItemEditor(m_editor);
    m_editor.setReturnKeyStartsNewLine(true);
    m_editor.setText(juce::String::fromUTF8(m_item.get().c_str()), juce::dontSendNotification);
    m_editor.onEscapeKey = ErrorHandling::VxTryCatchWrappedCallable([this] { m_editor.giveAwayKeyboardFocus(); });
    m_editor.onFocusLost = ErrorHandling::VxTryCatchWrappedCallable([this] { commitText(); });
    addAndMakeVisible(m_editor);
}

void VxTextControl::commitText()
{
    const auto text = Util::VxUtf8Text::of(m_editor.getText());
    writeTagged([this, &text] { m_item.set(text, notifyFlags, setterOrigin); });
}

void VxTextControl::commitPendingEdit()
{
    // Skips the write when the item already holds the text.
    if (Util::VxUtf8Text::of(m_editor.getText()) != m_item.get())
        commitText();
}

void VxTextControl::resized()
{
    const auto rowHeight = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight));
    // Setting the size calls resized again from within, this time with a height; the outer call
    // then repeats the same layout.
    if (getHeight() == 0)
        setSize(getWidth(), rowHeight);
    m_name_label.setSize(static_cast<int>(getWidth() * 0.4), rowHeight);
    VxLayout::relative(this, m_name_label, AlignTopEdge | AlignLeftEdge, 0.0f, 0.0f);
    m_editor.setSize(getWidth() - m_name_label.getWidth(), 100);
    VxLayout::relative(m_name_label, m_editor, AttachRight | AlignTopEdge, 0.0f, 0.0f);
}
} // namespace VX::UI

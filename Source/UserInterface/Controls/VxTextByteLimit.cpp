/*
 * Limits an editor's text by its UTF-8 size, passing on only as much new input as still fits.
 */
#include "UserInterface/Controls/VxTextByteLimit.h"

#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Utilities/VxUtf8Text.h"

namespace VX::UI
{
namespace
{
std::size_t bytesOf(const juce::String& text)
{
    return Util::VxUtf8Text::of(text).size();
}
} // namespace

VxTextByteLimit::VxTextByteLimit(std::size_t maximumBytes)
    : m_maximum_bytes(maximumBytes)
{
}

void VxTextByteLimit::applyToTextItemEditor(juce::TextEditor& editor)
{
    editor.setInputFilter(new VxTextByteLimit(Data::MaximumTextBytes), true);
}

juce::String VxTextByteLimit::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    const auto replaced = bytesOf(editor.getHighlightedText());
    const auto total = bytesOf(editor.getText());
    // The selection is about to be replaced, so its bytes count as free: with a limit of 10, 9
    // bytes in the editor and 3 of them selected, 6 are kept and 4 may come in. The comparison
    // keeps the unsigned subtraction from wrapping.
    const auto kept = total > replaced ? total - replaced : 0;
    if (kept >= m_maximum_bytes)
        return {};
    const auto fitting = Util::VxUtf8Text::within(Util::VxUtf8Text::of(newInput), m_maximum_bytes - kept);
    return juce::String::fromUTF8(fitting.data(), static_cast<int>(fitting.size()));
}
} // namespace VX::UI

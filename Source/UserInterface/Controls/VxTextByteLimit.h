#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace VX::UI
{
// Lets an editor take no more text than its item holds, counted as the item counts it: bytes of UTF-8. Typed
// or pasted text beyond it is cut after its last whole character that fits.
class VxTextByteLimit : public juce::TextEditor::InputFilter
{
public:
    explicit VxTextByteLimit(std::size_t maximumBytes);

    // The editor of a text item: the limit of the item's documents.
    static void applyToTextItemEditor(juce::TextEditor& editor);

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;

private:
    std::size_t m_maximum_bytes;
};
} // namespace VX::UI

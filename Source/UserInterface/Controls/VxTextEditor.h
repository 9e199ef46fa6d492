#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A text editor that takes the longest text an item holds, of any shape, at the pace of a short one.
//
// JUCE's editor keeps a word that no space breaks as one piece: it lays the rest of that word out again, glyph
// by glyph, for every line the word fills (a 64 KiB word takes minutes), and counts the piece's characters in
// 16 bits. This editor keeps every word longer than maximumRunLength characters in runs of at most that many,
// each a section of its own: JUCE merges neighbouring sections of one font and colour, so neighbouring runs
// take three shades of the text colour that differ in the lowest bits of blue only. The text, the caret, the
// selection, copy and paste stay exact; a very long word starts each of its runs on a new line.
//
// setText and setMultiLine hide JUCE's own: call them on this class, not through a juce::TextEditor.
class VxTextEditor : public juce::TextEditor
{
public:
    static constexpr int maximumRunLength = 256;

    explicit VxTextEditor(const juce::String& componentName = {});

    // As juce::TextEditor::setText; the input filter sees the text.
    void setText(const juce::String& newText, bool sendTextChangeMessage = true);
    void setMultiLine(bool shouldBeMultiLine, bool shouldWordWrap = true);

    void insertTextAtCaret(const juce::String& textToInsert) override;

    // The text in the pieces this editor inserts it in: no piece holds more than maximumRunLength characters
    // of a word, and every cut lies inside a word.
    static juce::StringArray splitIntoRuns(const juce::String& text);

private:
    class WrapPause;

    void insertRuns(const juce::StringArray& runs);

    bool m_word_wrap = false;
    int m_next_shade = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTextEditor)
};
} // namespace VX::UI

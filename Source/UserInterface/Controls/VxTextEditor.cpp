#include "UserInterface/Controls/VxTextEditor.h"

#include <utility>

namespace VX::UI
{
// Every insertion lays the whole text out again; without wrapping that costs next to nothing, so runs go in
// unwrapped and the text is wrapped once, at the end.
class VxTextEditor::WrapPause
{
public:
    explicit WrapPause(VxTextEditor& editor)
        : m_editor(editor),
          m_paused(editor.m_word_wrap)
    {
        if (m_paused)
            m_editor.juce::TextEditor::setMultiLine(true, false);
    }

    ~WrapPause()
    {
        if (m_paused)
            m_editor.juce::TextEditor::setMultiLine(true, true);
    }

    WrapPause(const WrapPause&) = delete;
    WrapPause& operator=(const WrapPause&) = delete;

private:
    VxTextEditor& m_editor;
    bool m_paused;
};

VxTextEditor::VxTextEditor(const juce::String& componentName)
    : juce::TextEditor(componentName)
{
}

void VxTextEditor::setMultiLine(bool shouldBeMultiLine, bool shouldWordWrap)
{
    m_word_wrap = shouldBeMultiLine && shouldWordWrap;
    juce::TextEditor::setMultiLine(shouldBeMultiLine, shouldWordWrap);
}

juce::StringArray VxTextEditor::splitIntoRuns(const juce::String& text)
{
    juce::StringArray runs;
    auto start = text.getCharPointer();
    int wordLength = 0;
    for (auto position = start; !position.isEmpty(); ++position)
    {
        if (position.isWhitespace())
            wordLength = 0;
        else if (++wordLength > maximumRunLength)
        {
            runs.add(juce::String(start, position));
            start = position;
            wordLength = 1;
        }
    }
    runs.add(juce::String(start, text.getCharPointer().findTerminatingNull()));
    return runs;
}

void VxTextEditor::setText(const juce::String& newText, bool sendTextChangeMessage)
{
    const auto runs = splitIntoRuns(newText);
    // Runs go in as typed text, whose line breaks a single-line editor turns into spaces; it wraps nothing, and
    // 64 KiB hold no line break beside a word that JUCE could not count.
    if (runs.size() == 1 || (!isMultiLine() && newText.containsAnyOf("\r\n")))
    {
        juce::TextEditor::setText(newText, sendTextChangeMessage);
        return;
    }
    // JUCE counts a word's characters in 16 bits: a count that differs tells a word it could not hold.
    if (getTotalNumChars() == newText.length() && getText() == newText)
        return;

    const auto caret = getCaretPosition();
    const bool caretAtEnd = caret >= getTotalNumChars();
    // A word JUCE could not count has no length to remove: a counted character before it lets the next text
    // replace it.
    if (getTotalNumChars() != getText().length())
        juce::TextEditor::setText(" ", false);
    juce::TextEditor::setText(runs[0], sendTextChangeMessage);
    {
        // Read-only, the editor keeps no undo step for the runs; without a callback, a silent change posts
        // nothing to an editor that has no listener.
        const bool wasReadOnly = isReadOnly();
        const auto onChange = std::exchange(onTextChange, nullptr);
        setReadOnly(true);
        const WrapPause pause(*this);
        setCaretPosition(getTotalNumChars());
        m_next_shade = 1;
        auto rest = runs;
        rest.remove(0);
        insertRuns(rest);
        setReadOnly(wasReadOnly);
        onTextChange = onChange;
    }
    setCaretPosition(caretAtEnd && !isMultiLine() ? getTotalNumChars() : juce::jmin(caret, getTotalNumChars()));
}

void VxTextEditor::insertTextAtCaret(const juce::String& textToInsert)
{
    const auto text = isMultiLine() ? textToInsert.replace("\r\n", "\n") : textToInsert;
    const auto runs = splitIntoRuns(text);
    if (runs.size() == 1)
    {
        juce::TextEditor::insertTextAtCaret(text);
        return;
    }
    const WrapPause pause(*this);
    insertRuns(runs);
}

void VxTextEditor::insertRuns(const juce::StringArray& runs)
{
    const bool ownColour = isColourSpecified(textColourId);
    const auto colour = findColour(textColourId);
    for (const auto& run : runs)
    {
        setColour(textColourId, juce::Colour(colour.getARGB() ^ static_cast<juce::uint32>(m_next_shade)));
        m_next_shade = (m_next_shade + 1) % 3;
        juce::TextEditor::insertTextAtCaret(run);
    }
    if (ownColour)
        setColour(textColourId, colour);
    else
        removeColour(textColourId);
}
} // namespace VX::UI

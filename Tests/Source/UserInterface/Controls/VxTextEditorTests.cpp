#include "BoundControlFixture.h"

#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Support/HangGuard.h"
#include "UserInterface/Common/MeasuredTextCount.h"
#include "UserInterface/Controls/VxTextByteLimit.h"
#include "UserInterface/Controls/VxTextControl.h"
#include "UserInterface/Controls/VxTextEditor.h"
#include "UserInterface/Controls/VxValueLabel.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace
{
using Quorvin::Test::HangGuard;
using VX::UI::VxTextEditor;

using LongTextEditorTest = Quorvin::Test::BoundControlFixture;

constexpr int longestTextBytes = static_cast<int>(VX::Data::MaximumTextBytes);
// How often each character of the text may be measured or laid out, from the open to the repaint after the
// keys. An editor that lays a long word out again for every line it fills measures it hundreds of times over.
constexpr std::int64_t longTextMeasuresPerCharacter = 1500;

struct LongTextShape
{
    const char* name;
    juce::String text;
};

// The longest text an item holds, in the shapes that lay out differently: one word, many short lines, words of
// three- and of four-byte characters, and ordinary words.
std::vector<LongTextShape> longestTextShapes()
{
    const auto repeated = [](const char* utf8, int bytesEach) {
        return juce::String::repeatedString(juce::String::fromUTF8(utf8), longestTextBytes / bytesEach);
    };
    return {{"one word", repeated("b", 1)},
            {"short lines", repeated("ab\n", 3)},
            {"three-byte characters", repeated("\xe2\x82\xac", 3)},
            {"four-byte characters", repeated("\xf0\x9f\x8e\xb5", 4)},
            {"words", repeated("word ", 5)}};
}

// The keys of a user who goes to the end, takes the last character back and types another.
void typeAtTheEndOfLongText(juce::TextEditor& editor)
{
    editor.keyPressed(juce::KeyPress(juce::KeyPress::endKey, juce::ModifierKeys::ctrlModifier, 0));
    editor.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    editor.keyPressed(juce::KeyPress('x', juce::ModifierKeys(), 'x'));
}

// Every editor of a text item, opened as its window opens it with the longest text of each shape, is painted and
// takes keys with work in proportion to the text, and holds the text exactly.
TEST_F(LongTextEditorTest, EveryEditorOfATextOpensAndTakesKeysAtOnceWithTheLongestTextOfAnyShape)
{
    struct Opened
    {
        std::shared_ptr<juce::Component> owner;
        juce::TextEditor* editor;
    };
    struct EditorKind
    {
        const char* name;
        std::function<Opened(const juce::String&)> open;
    };
    const std::vector<EditorKind> kinds{
        {"text setting",
         [](const juce::String& text) {
             auto item = std::make_shared<VX::Data::VxProjectDataString>(VX::Data::ItemId::ProjectComments,
                                                                         text.toStdString());
             auto control = std::make_shared<VX::UI::VxTextControl>(*item);
             control->setBounds(0, 0, 400, 0);
             std::shared_ptr<juce::Component> owner(control.get(), [control, item](juce::Component*) {});
             return Opened{owner, &control->getEditor()};
         }},
        {"title in place",
         [](const juce::String& text) {
             auto label = std::make_shared<VX::UI::VxValueLabel>();
             label->setBounds(0, 0, 300, 20);
             label->setText(text, juce::dontSendNotification);
             label->showEditor();
             if (auto* editor = label->getCurrentTextEditor())
                 VX::UI::VxTextByteLimit::applyToTextItemEditor(*editor);
             return Opened{label, label->getCurrentTextEditor()};
         }},
    };
    // Fonts and glyphs are loaded once per process, as the application has done before any dialog opens.
    for (const auto& kind : kinds)
        kind.open("warm").owner->createComponentSnapshot({0, 0, 10, 10});
    for (const auto& kind : kinds)
        for (const auto& shape : longestTextShapes())
        {
            // A title editor holds one line, and JUCE spends seconds on painting a selection over thousands.
            if (&kind == &kinds.back() && shape.text.containsChar('\n'))
                continue;
            SCOPED_TRACE(std::string(kind.name) + ", " + shape.name);
            const HangGuard guard(std::string("opening the ") + kind.name + " editor with " + shape.name,
                                  std::chrono::seconds(120));
            const auto length = static_cast<std::int64_t>(shape.text.length());
            const auto bound = longTextMeasuresPerCharacter * length;
            const Quorvin::Test::MeasuredTextCount measured(bound);
            Opened opened{};
            std::int64_t openMeasured = 0;
            try
            {
                opened = kind.open(shape.text);
                ASSERT_NE(opened.editor, nullptr);
                opened.owner->createComponentSnapshot(opened.owner->getLocalBounds());
                openMeasured = measured.characters();
                typeAtTheEndOfLongText(*opened.editor);
                opened.owner->createComponentSnapshot(opened.owner->getLocalBounds());
            }
            catch (const Quorvin::Test::CountingTypeface::LimitPassed&)
            {
                ADD_FAILURE() << "more than " << bound << " characters measured";
                continue;
            }
            std::cout << kind.name << ", " << shape.name << ": characters measured per character of the text: "
                      << static_cast<double>(openMeasured) / length << " to open, "
                      << static_cast<double>(measured.characters() - openMeasured) / length << " to type\n";
            EXPECT_GT(openMeasured, 0) << "the count sees the editor's font";
            EXPECT_TRUE(opened.editor->getText() == shape.text.dropLastCharacters(1) + "x")
                << opened.editor->getText().length() << " characters";
            EXPECT_EQ(opened.editor->getCaretPosition(), shape.text.length());
        }
}

// A word longer than a run holds is edited as the text it is: its characters, the caret's steps, a selection,
// cut, paste and undo all count the text, not its runs, and a text set without a message sends none.
TEST_F(LongTextEditorTest, AWordOfManyRunsStaysOneTextForCaretSelectionClipboardAndUndo)
{
    const auto word = juce::String::repeatedString(juce::String::fromUTF8("ab\xe2\x82\xac\xf0\x9f\x8e\xb5"),
                                                   VxTextEditor::maximumRunLength * 10);
    const auto text = "first " + word + " last";
    VxTextEditor editor;
    editor.setMultiLine(true, true);
    editor.setSize(300, 100);
    int changes = 0;
    editor.onTextChange = [&changes] { ++changes; };
    editor.setText(text, false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(changes, 0) << "a text set without a message sends none";
    EXPECT_TRUE(editor.getText() == text);
    EXPECT_EQ(editor.getTotalNumChars(), text.length());
    EXPECT_EQ(editor.getCaretPosition(), 0);
    EXPECT_FALSE(editor.getTextValue().toString().isEmpty());

    // The caret steps over characters as in any text, also where one run ends and the next begins.
    const int runEnd = 6 + VxTextEditor::maximumRunLength;
    editor.setCaretPosition(runEnd - 1);
    editor.keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0));
    editor.keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(editor.getHighlightedText(), text.substring(runEnd - 1, runEnd + 1));
    editor.moveCaretToEnd();
    EXPECT_EQ(editor.getCaretPosition(), text.length());
    editor.keyPressed(juce::KeyPress(juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ(editor.getCaretPosition(), text.length() - 4);

    // Cut and paste through the clipboard bring back the same text; undo takes the paste back whole.
    const juce::Range<int> middle(1000, 1000 + 4 * VxTextEditor::maximumRunLength + 7);
    editor.setHighlightedRegion(middle);
    EXPECT_TRUE(editor.getHighlightedText() == text.substring(middle.getStart(), middle.getEnd()));
    editor.cutToClipboard();
    const auto cut = text.substring(0, middle.getStart()) + text.substring(middle.getEnd());
    EXPECT_TRUE(editor.getText() == cut);
    EXPECT_TRUE(juce::SystemClipboard::getTextFromClipboard() == text.substring(middle.getStart(), middle.getEnd()));
    editor.pasteFromClipboard();
    EXPECT_TRUE(editor.getText() == text);
    EXPECT_EQ(editor.getCaretPosition(), middle.getEnd());
    EXPECT_TRUE(editor.undo());
    EXPECT_TRUE(editor.getText() == cut);
    EXPECT_TRUE(editor.undo());
    EXPECT_TRUE(editor.getText() == text);
}

// A paste that is longer than the item holds keeps the start that fits, cut after a whole character, as the
// byte limit does for any paste.
TEST_F(LongTextEditorTest, ALongPasteKeepsAsManyBytesAsTheItemHolds)
{
    VxTextEditor editor;
    editor.setMultiLine(true, true);
    editor.setSize(300, 100);
    VX::UI::VxTextByteLimit::applyToTextItemEditor(editor);
    const auto fourBytes = juce::String::fromUTF8("\xf0\x9f\x8e\xb5");
    editor.setText("ab", false);
    editor.moveCaretToEnd();
    editor.insertTextAtCaret(juce::String::repeatedString(fourBytes, longestTextBytes / 4));
    EXPECT_TRUE(editor.getText() == "ab" + juce::String::repeatedString(fourBytes, longestTextBytes / 4 - 1));
    EXPECT_EQ(editor.getCaretPosition(), editor.getTotalNumChars());
}
} // namespace

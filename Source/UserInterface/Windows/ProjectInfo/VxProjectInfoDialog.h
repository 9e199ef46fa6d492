#pragma once

#include "UserInterface/Controls/VxTextEditor.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Shows and edits the project's title, number, artist, client and comments. The texts are read once when the
// dialog opens and written back, unchanged and all together, by Apply. CloseDialog with its id cancels it.
class VxProjectInfoDialog : public juce::Component,
                            public VxUIComponent,
                            public VxIDialogBase
{
public:
    // Raises TryLockError when the project data are busy.
    VxProjectInfoDialog();
    ~VxProjectInfoDialog() override;

    void resized() override;

    // For inspection.
    VxTextEditor& getTitleEditor() { return m_title_editor; }
    VxTextEditor& getNumberEditor() { return m_number_editor; }
    VxTextEditor& getArtistEditor() { return m_artist_editor; }
    VxTextEditor& getClientEditor() { return m_client_editor; }
    VxTextEditor& getCommentsEditor() { return m_comments_editor; }
    juce::TextButton& getApplyButton() { return m_apply_button; }
    juce::TextButton& getCancelButton() { return m_cancel_button; }
    juce::Label& getNumberLabel() { return m_number_label; }

private:
    void loadDetails();
    void saveDetails();
    void closeDialog(int result);
    void setUpRow(juce::Label& label, VxTextEditor& editor, const juce::Identifier& textId, bool bodyFontLabel,
                  int focusOrder);

    juce::Label m_title_label;
    VxTextEditor m_title_editor;
    juce::Label m_number_label;
    VxTextEditor m_number_editor;
    juce::Label m_artist_label;
    VxTextEditor m_artist_editor;
    juce::Label m_client_label;
    VxTextEditor m_client_editor;
    juce::Label m_comments_label;
    VxTextEditor m_comments_editor;
    juce::TextButton m_apply_button;
    juce::TextButton m_cancel_button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxProjectInfoDialog)
};
} // namespace VX::UI

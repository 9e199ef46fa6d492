#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "UserInterface/Controls/VxBoundControl.h"
#include "UserInterface/Controls/VxIPendingEdit.h"
#include "UserInterface/Controls/VxTextEditor.h"

namespace VX::UI
{
// A multi-line editor over a text item; the text is written back when the editor loses the focus (Escape
// gives the focus away), or earlier when the dialog's Ok or Apply asks for it.
class VxTextControl : public VxBoundControl, public VxIPendingEdit
{
public:
    explicit VxTextControl(Data::VxProjectDataString& item);

    VxTextEditor& getEditor() { return m_editor; }

    void resized() override;
    void commitPendingEdit() override;

private:
    void commitText();

    Data::VxProjectDataString& m_item;
    VxTextEditor m_editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTextControl)
};
} // namespace VX::UI

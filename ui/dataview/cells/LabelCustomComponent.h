// SPDX-License-Identifier: GPL-3.0-or-later
/* The text cell: the client's text in a BoxyLabel, edited as the options word asks (typing,
   dragging a number, a units or option menu, a small button at the left that chooses a file or
   folder, sets or clears, scans or opens a modal editor). Every change reaches the client as one
   begin, value and end. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/dataview/cells/BoxyLabel.h"
#include "ui/dataview/cells/DataTableComponent.h"

class BoxyTextButton;

/* Options of a text cell beyond those of zol_jdataview.h. */
enum : int32_t {
    labelcell_icon = 0x4,
    labelcell_viewbutton = 0x20,
    labelcell_modaleditor = 0x40,
    labelcell_units = 0x80,
    labelcell_dragfloat = 0x100,
    labelcell_dragint = 0x200,
    labelcell_readonly = 0x400,
    labelcell_optionmenu = 0x800,
    labelcell_filter = 0x2000,
    labelcell_onestring = 0x4000,
    labelcell_unitsfixed = 0x8000,
    labelcell_setclear = 0x10000,
    labelcell_scan = 0x20000,
};

class ZOL_INTERNAL LabelCustomComponent : public DataTableComponent,
                                          public juce::Label::Listener,
                                          public juce::Button::Listener {
public:
    LabelCustomComponent(DataViewComponent *view, int32_t options, t_symbol *argument);
    ~LabelCustomComponent() override;

    void mouseDown(const juce::MouseEvent &e) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics &g) override;
    void resized() override;
    void updateFromClient() override;
    void handleCellHold() override;
    bool activate() override;
    void commitText(juce::String text) override;
    void beginEditing() override;
    bool isEditing() const override;
    bool hasCustomPaint() const override;
    void labelTextChanged(juce::Label *label) override;
    /* An edit asked for before the cell was placed in its row starts once it shows. */
    void parentHierarchyChanged() override;
    void buttonClicked(juce::Button *button) override;

    BoxyLabel &getLabel() { return *label; }
    BoxyTextButton *getButton() const { return button.get(); }
    int getButtonWidth() const { return buttonWidth; }
    bool hasUnits() const { return (getOptions() & (labelcell_units | labelcell_unitsfixed)) != 0; }
    /* The units or option menu, shown modally. */
    void showCellMenu();

private:
    /* Where the unit and the stepper marker are drawn: min(R + 12, 72). */
    int unitsX() const;
    void chooseFile(bool foldersToo);
    void editInModalEditor();
    /* Sets the text, shown and sent. */
    void setAndCommit(const juce::String &text);

    std::unique_ptr<BoxyLabel> label;
    std::unique_ptr<BoxyTextButton> button;
    int buttonWidth = 0;
    juce::String unitText;  // the value's last atom when it has units
    bool editWhenShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LabelCustomComponent)
};

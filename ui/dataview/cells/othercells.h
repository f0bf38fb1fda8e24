// SPDX-License-Identifier: GPL-3.0-or-later
/* The cell components other than text: a check box whose state is the cell's integer value, a
   menu cell showing the client's text whose click pops up the client's items and sends the
   chosen index, and a colour swatch whose popup edits the cell's colour. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/dataview/cells/DataTableComponent.h"

class JColourSelector;

class ZOL_INTERNAL CheckBoxCustomComponent : public DataTableComponent {
public:
    CheckBoxCustomComponent(DataViewComponent *view, int32_t options, t_symbol *argument);
    void updateFromClient() override;
    void resized() override;
    void paint(juce::Graphics &g) override { DataTableComponent::paint(g); }
    juce::ToggleButton &getButton() { return button; }

private:
    juce::ToggleButton button;
};

class ZOL_INTERNAL MenuCustomComponent : public DataTableComponent {
public:
    MenuCustomComponent(DataViewComponent *view, int32_t options, t_symbol *argument);
    void updateFromClient() override { repaint(); }
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    /* The client's items, numbered from 1 as the menu returns them. */
    juce::PopupMenu menu() const;
    void choose(int index);
};

class ZOL_INTERNAL ColorCustomComponent : public DataTableComponent,
                                          private juce::ChangeListener {
public:
    ColorCustomComponent(DataViewComponent *view, int32_t options, t_symbol *argument);
    ~ColorCustomComponent() override;
    void updateFromClient() override;
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    bool isPopupOpen() const { return popup != nullptr; }
    void closePopup() override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster *) override;

    juce::Colour colour = juce::Colours::black;
    juce::Component::SafePointer<juce::CallOutBox> popup;
    juce::Component::SafePointer<JColourSelector> selector;
};

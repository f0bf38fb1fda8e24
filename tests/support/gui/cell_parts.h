// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit parts of a table view's cell components that tests press and type into: a check
   box cell's button, and a text cell's editor (opened as an edit request opens it). Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/dataview/cells/LabelCustomComponent.h"
#include "ui/dataview/cells/othercells.h"

// The check box of a check box cell, null for another component.
inline juce::ToggleButton *cell_checkbox(juce::Component *cell)
{
    auto *box = dynamic_cast<CheckBoxCustomComponent *>(cell);
    return box ? &box->getButton() : nullptr;
}

// The text cell's label, null for another component.
inline BoxyLabel *cell_label(juce::Component *cell)
{
    auto *text = dynamic_cast<LabelCustomComponent *>(cell);
    return text ? &text->getLabel() : nullptr;
}

// The open editor of a text cell; with open, an edit request opens it first.
inline juce::TextEditor *cell_editor(juce::Component *cell, bool open = true)
{
    auto *text = dynamic_cast<LabelCustomComponent *>(cell);
    if (!text) return nullptr;
    if (open && !text->isEditing()) text->beginEditing();
    return text->getLabel().getCurrentTextEditor();
}

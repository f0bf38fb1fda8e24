// SPDX-License-Identifier: GPL-3.0-or-later
/* The ordered set of selected box or cord components of one canvas. Each change marks the
   component, repaints it and tells the view that its "selectedboxes" or "selectedlines"
   changed. Main thread. */
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"
#include "zol_atom.h"

class PatcherComponent;

class ZOL_INTERNAL SelectedComponentSet : public juce::SelectedItemSet<SelectableComponent *> {
public:
    SelectedComponentSet() = default;
    ~SelectedComponentSet() override = default;
    void setCanvas(PatcherComponent *c) { canvas = c; }
    void itemSelected(SelectableComponent *item) override;
    void itemDeselected(SelectableComponent *item) override;
    // Deselects members not in list (from the last), then adds the new ones (in list order).
    void setSelection(const std::vector<SelectableComponent *> &list);
    // One object atom per member; count 0 allocates; -1 for missing or too small arrays.
    long getSelectedObjects(long *count, t_atom **atoms) const;
    // One object atom per member, in set order.
    std::vector<t_atom> objectAtoms() const;
    void refreshAll();
    void refreshSizingHandles(SelectableComponent *item);

private:
    PatcherComponent *canvas = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
/* The ordered set of selected box or cord components of one canvas. Each change marks the
   component, repaints it and tells the view that its "selectedboxes" or "selectedlines"
   changed; a cord selected or deselected comes to the front of its layer. Membership is
   hashed, so that a band over thousands of boxes asks in constant time; a change of many
   members at once (setSelection, selectOnly, deselectAll) is one layer_order batch, so that its
   cords come to the front (and their handles go to the back) in one pass over each layer.
   Main thread. */
#pragma once

#include <unordered_set>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"
#include "zol_atom.h"

class PatcherComponent;

class ZOL_INTERNAL SelectedComponentSet {
public:
    SelectedComponentSet() = default;
    ~SelectedComponentSet() = default;
    void setCanvas(PatcherComponent *c) { canvas = c; }

    // Adding a member already there, or taking out one that is not, does nothing (and tells
    // nobody).
    void addToSelection(SelectableComponent *item);
    void deselect(SelectableComponent *item);
    // From the last member to the first.
    void deselectAll();
    // Deselects every other member (from the last); item is added if it was not a member.
    void selectOnly(SelectableComponent *item);
    // Deselects members not in list (from the last), then adds the new ones (in list order).
    void setSelection(const std::vector<SelectableComponent *> &list);

    int getNumSelected() const { return int(items.size()); }
    // Null out of range.
    SelectableComponent *getSelectedItem(int index) const;
    bool isSelected(SelectableComponent *item) const { return members.count(item) != 0; }
    const std::vector<SelectableComponent *> &getItemArray() const { return items; }
    std::vector<SelectableComponent *>::const_iterator begin() const { return items.begin(); }
    std::vector<SelectableComponent *>::const_iterator end() const { return items.end(); }

    // One object atom per member; count 0 allocates; -1 for missing or too small arrays.
    long getSelectedObjects(long *count, t_atom **atoms) const;
    // One object atom per member, in set order.
    std::vector<t_atom> objectAtoms() const;
    void refreshAll();
    void refreshSizingHandles(SelectableComponent *item);

private:
    void itemSelected(SelectableComponent *item);
    void itemDeselected(SelectableComponent *item);
    void notify(SelectableComponent *item);
    void removeAt(size_t position);

    PatcherComponent *canvas = nullptr;
    std::vector<SelectableComponent *> items;           // set order
    std::unordered_set<SelectableComponent *> members;  // the same components, hashed

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SelectedComponentSet)
};

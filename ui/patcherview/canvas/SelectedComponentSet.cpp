// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/SelectedComponentSet.h"

#include <algorithm>
#include <unordered_set>

#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "ui/patcherview/stacking/LayerOrder.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

// Keeps the selected items twice, as a list in order of selection and as a hash set for quick
// membership tests, and tells the item, the view and the canvas whenever one enters or leaves.
// addToSelection and removeAt change both containers together, and itemSelected or itemDeselected
// runs only afterwards, so that whoever is told finds the new state. Those calls may change the
// selection again, which is why the loops that remove items look at the size anew. For boxes, each
// change also renews the sizing handles.
SelectableComponent *SelectedComponentSet::getSelectedItem(int index) const
{
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : nullptr;
}

void SelectedComponentSet::addToSelection(SelectableComponent *item)
{
    // The insert fails for an item already in the set, so a duplicate is neither listed nor
    // announced twice.
    if (!item || !members.insert(item).second) return;
    items.push_back(item);
    itemSelected(item);
}

void SelectedComponentSet::deselect(SelectableComponent *item)
{
    if (!members.count(item)) return;
    // Members mostly leave from the end.
    const auto at = std::find(items.rbegin(), items.rend(), item);
    // base() points one past the item found, hence the - 1: for the last of three items it is at
    // distance 3, which gives position 2.
    removeAt(size_t(std::distance(items.begin(), at.base()) - 1));
    itemDeselected(item);
}

// Tells nobody: the caller passes a valid position and calls itemDeselected afterwards.
void SelectedComponentSet::removeAt(size_t position)
{
    // Must come before the vector's erase, after which this position no longer holds the item.
    members.erase(items[position]);
    items.erase(items.begin() + std::ptrdiff_t(position));
}

void SelectedComponentSet::deselectAll()
{
    const layer_order::Batch batch;
    // A listener may change the set: each step takes the last member as it then is.
    while (!items.empty()) {
        SelectableComponent *item = items.back();
        removeAt(items.size() - 1);
        itemDeselected(item);
    }
}

void SelectedComponentSet::selectOnly(SelectableComponent *item)
{
    // Null leaves the selection as it is; it does not clear it.
    if (item) setSelection({item});
}

void SelectedComponentSet::setSelection(const std::vector<SelectableComponent *> &list)
{
    const layer_order::Batch batch;
    const std::unordered_set<SelectableComponent *> wanted(list.begin(), list.end());
    // From the end: the newest members (and their handles) go first, each from the end.
    for (int i = getNumSelected(); --i >= 0;) {
        SelectableComponent *item = items[size_t(i)];
        if (!wanted.count(item)) {
            removeAt(size_t(i));
            itemDeselected(item);
        }
        // Deselecting may have removed further items. With i at 5 and only 3 left, i becomes 3 and
        // the loop goes on at 2, the last item.
        i = std::min(i, getNumSelected());
    }
    // Items that were selected before keep their place and are not announced again; new ones are
    // appended in the order of the list, and nulls are skipped.
    for (SelectableComponent *item : list) addToSelection(item);
}

void SelectedComponentSet::itemSelected(SelectableComponent *item)
{
    // The item is already listed by now, so a refusal has to take it out again, with the full
    // notice of a deselection.
    if (!item->isSelectable()) {
        deselect(item);
        return;
    }
    // Set before the calls below, so that code they reach can read the new state from the mark.
    item->getProperties().set(SelectableComponent::selectedMark(), true);
    item->selectionChanged(true);
    layer_order::repaint(*item);
    notify(item);
}

void SelectedComponentSet::itemDeselected(SelectableComponent *item)
{
    item->getProperties().set(SelectableComponent::selectedMark(), false);
    item->selectionChanged(false);
    layer_order::repaint(*item);
    notify(item);
}

// Cords come to the front; the view hears which selection changed; handles follow.
void SelectedComponentSet::notify(SelectableComponent *item)
{
    static t_symbol *const boxKind = gensym("box"), *const boxes = gensym("selectedboxes"),
                           *const lines = gensym("selectedlines");
    const bool box = item->getKind() == boxKind;
    if (!box) layer_order::bringToFront(*item);
    if (canvas && canvas->getView()) object_attr_touch(canvas->getView(), box ? boxes : lines);
    refreshSizingHandles(item);
    if (canvas) canvas->selectionChanged(*this, item->getKind());
}


long SelectedComponentSet::getSelectedObjects(long *count, t_atom **atoms) const
{
    if (!count || !atoms) return -1;
    const long n = getNumSelected();
    // A count of 0 asks for an array made here, which the caller must free. It has room for at
    // least one atom, so an empty selection also yields a valid pointer. Any other count is the
    // room in the caller's own array, and too little is an error.
    if (*count == 0) {
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(n > 0 ? n : 1) *
                                                     sizeof(t_atom)));
        if (!*atoms) return -1;
        *count = n;
    } else if (*count < n || !*atoms) {
        return -1;
    }
    for (long i = 0; i < n; ++i) atom_setobj(*atoms + i, getSelectedItem(int(i))->getObject());
    return 0;
}

void SelectedComponentSet::refreshAll()
{
    if (canvas && canvas->mode().locked) {
        deselectAll();
        return;
    }
    if (canvas && canvas->mode().presentation)
        for (int i = getNumSelected(); --i >= 0;) {
            // In presentation only boxes with their "presentation" attribute on stay selected;
            // cords go. The kind is tested first, so the attribute is asked of boxes alone.
            SelectableComponent *item = getSelectedItem(i);
            if (item->getKind() != gensym("box") ||
                !object_attr_getlong(item->getObject(), gensym("presentation")))
                deselect(item);
        }
    for (int i = getNumSelected(); --i >= 0;) refreshSizingHandles(getSelectedItem(i));
}

// A refresh replaces a box's handles, so that they never stack.
void SelectedComponentSet::refreshSizingHandles(SelectableComponent *item)
{
    auto *box = dynamic_cast<BoxComponent *>(item);
    if (!box || !canvas) return;
    // Done before the tests below, so a box that was just deselected loses its handles and gets
    // none back.
    canvas->removeSizingHandles(box);
    t_object *object = box->getObject();
    t_atom_long members = 0;
    t_object **group = nullptr;
    // Most patchers have no groups: then no box needs its group looked up.
    const bool grouped = jpatcher_boxgroups_count(canvas->getPatcher()) > 0 &&
                         jbox_getboxgroup(object, &members, &group) == ZOL_ERR_NONE;
    // Only whether the box has a group matters, so the array of members is freed at once.
    if (group) sysmem_freeptr(group);
    // No handles for an unselected box, while a scaling overlay exists, or for a grouped box
    // unless it is the member that was clicked singly.
    if (!box->isSelected() || canvas->getScalingOverlay() ||
        (grouped && canvas->getSinglyClickedGroupMember() != box))
        return;
    // The flags as the box holds them ("growy", "growboth"), read without a lookup by name.
    const auto *flags = reinterpret_cast<const t_jbox *>(object);
    const auto handles = sizing_rules::handlesFor(canvas->mode().presentation, flags->b_growy != 0,
                                                  flags->b_growboth != 0);
    for (const auto &[behaviour, position] : handles)
        canvas->addSizingHandle(box, behaviour, position);
}

// Gives the same objects as getSelectedObjects, in the same order, but in a vector that frees
// itself.
std::vector<t_atom> SelectedComponentSet::objectAtoms() const
{
    std::vector<t_atom> atoms;
    for (SelectableComponent *s : getItemArray()) {
        t_atom a;
        atom_setobj(&a, s->getObject());
        atoms.push_back(a);
    }
    return atoms;
}

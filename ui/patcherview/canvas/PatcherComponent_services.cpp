// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's smaller services for the view and the boxes: a box's layer and stacking place,
   the editing box shared along a chain of nested canvases, the keyboard focus, the view offset
   of boxes that show a patcher, the selection's colour and what a selection change clears.
   Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

namespace PatcherComponent_services_local {
// A null object counts as not having the flag, so callers may pass one unchecked.
bool flag(t_object *o, const char *name)
{
    return o && object_attr_getlong(o, gensym(name)) != 0;
}
}  // namespace PatcherComponent_services_local

// The next box after box in the patcher's order that stacks in the same layer, or null.
t_object *stacking_reference(t_object *box)
{
    // A background box looks only at its immediate successor, while a foreground box skips any
    // background boxes in between. In the order F1, B1, F2 (F foreground, B background), F1 gets
    // F2, and B1 gets null because F2 is in the other layer.
    t_object *next = jbox_get_nextobject(box);
    if (PatcherComponent_services_local::flag(box, "background"))
        return next && PatcherComponent_services_local::flag(next, "background") ? next : nullptr;
    while (next && PatcherComponent_services_local::flag(next, "background"))
        next = jbox_get_nextobject(next);
    return next;
}

// The attribute whose value the style takes from its "color".
t_symbol *style_colour_attribute(t_object *o)
{
    // Searches the object's attributes for the first whose "stylemap" is "color". Only the array
    // of names is freed; the symbol returned is not part of that block and stays usable.
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    t_symbol *found = nullptr;
    if (object_attr_getnames(o, &count, &names) != ZOL_ERR_NONE || !names) return nullptr;
    for (t_atom_long i = 0; i < count && !found; ++i)
        if (object_attr_attr_getsym(o, names[i], gensym("stylemap")) == gensym("color"))
            found = names[i];
    sysmem_freeptr(names);
    return found;
}

// Succeeds only if the attribute exists and yields at least four numbers. A null name fails, which
// lets selectionColour pass on the result of style_colour_attribute unchecked.
bool read_colour(t_object *o, t_symbol *name, double rgba[4])
{
    return name && object_attr_get(o, name) && object_attr_getdouble_array(o, name, 4, rgba) >= 4;
}

}  // namespace

// Serves both a new box and one whose layer or order changed: the component changes parent only if
// it sits in the wrong layer, but its stacking place is set every time. A box without a component
// is ignored.
void PatcherComponent::addBoxToLayer(t_object *box)
{
    BoxComponent *c = findBoxComponent(box);
    if (!c) return;
    boxGeometryChanged();
    PatcherLayerComponent *layer = PatcherComponent_services_local::flag(box, "background")
                                       ? backgroundBoxLayer()
                                       : boxLayer();
    t_object *reference = stacking_reference(box);
    if (c->getParentComponent() != layer) {
        // addChildComponent does not make the component visible; that is decided at the end. A box
        // that moves into an invisible layer also leaves the selection.
        layer->addChildComponent(c);
        if (!layer->isVisible()) selectedBoxes.deselect(c);
    }
    // The component c goes behind this one, so boxes later in the patcher's order lie further to
    // the front. With A, B, C in one layer, B goes under C, and C, having no reference, goes to
    // the front. The false passed to toFront keeps keyboard focus where it is.
    BoxComponent *behind = reference ? findBoxComponent(reference) : nullptr;
    if (behind && behind->getParentComponent() == layer)
        c->toBehind(behind);
    else
        c->toFront(false);
    // "hidden" counts only while the patcher is locked, and a missing "presentation" only in
    // presentation mode. This step turns visibility on but never off.
    const bool invisible =
        (PatcherComponent_services_local::flag(box, "hidden") && mode().locked) ||
        (!PatcherComponent_services_local::flag(box, "presentation") && mode().presentation);
    if (!invisible) c->setVisible(true);
}

PatcherComponent *PatcherComponent::topPatcherComponent()
{
    PatcherComponent *top = this;
    while (auto *outer = top->findParentComponentOfClass<PatcherComponent>()) top = outer;
    return top;
}

void PatcherComponent::setEditingBox(BoxComponent *box)
{
    // The outermost canvas records which canvas of the chain is editing. The nested call on
    // another canvas also writes that record, so this canvas must enter itself afterwards.
    PatcherComponent *top = topPatcherComponent();
    // At most one canvas of a nested chain edits.
    if (top->editingCanvas && top->editingCanvas != this) top->editingCanvas->setEditingBox(nullptr);
    if (editingBox && editingBox != box) editingBox->repaint();
    editingBox = box;
    top->editingCanvas = this;
    if (view) object_attr_touch(view, gensym("editbox"));
}

void PatcherComponent::grabFocus()
{
    // If the content exists but is not showing, neither component asks for the focus.
    if (!content)
        grabKeyboardFocus();
    else if (content->isShowing())
        content->grabKeyboardFocus();
}

// The offset is the negated patcher position of the view's top left corner: an x of -50 puts
// patcher x 50 at the left edge. Sizes are divided by the zoom to get patcher units, so 800 pixels
// at zoom 2 span 400.
void PatcherComponent::setViewOffset(double x, double y)
{
    const double zoom = viewTransform->getZoom();
    if (view) {
        t_atom span[4];
        atom_setfloat(span + 0, -x);
        atom_setfloat(span + 1, -y);
        atom_setfloat(span + 2, getWidth() / zoom);
        atom_setfloat(span + 3, getHeight() / zoom);
        object_attr_setvalueof(view, gensym("minimumviewspan"), 4, span);
    }
    // The span must be set before this call, which reads it to make the content large enough to
    // scroll to. The pixel is worked out afterwards, because the update can move the layers inside
    // the content.
    updateCanvasSize();
    const juce::Point<int> at = contentPixel({-x, -y});
    viewport->setPosition(at.x, at.y);
}

// Returns 1 with rgba filled, or 0. Only the first selected item is read, and cords come before
// boxes. The attribute named by "colorattrname" is tried first, or "color" if that name is missing
// or empty, then the one the style maps to "color".
long PatcherComponent::selectionColour(double rgba[4])
{
    if (mode().mappingEnabled) return 0;
    SelectableComponent *first = nullptr;
    if (selectedCords.getNumSelected() > 0)
        first = selectedCords.getSelectedItem(0);
    else if (selectedBoxes.getNumSelected() > 0)
        first = selectedBoxes.getSelectedItem(0);
    if (!first) return 0;
    t_object *o = first->getObject();
    t_symbol *name = gensym("color");
    if (object_attr_get(o, gensym("colorattrname"))) {
        t_symbol *named = object_attr_getsym(o, gensym("colorattrname"));
        if (named && *named->s_name) name = named;
    }
    if (read_colour(o, name, rgba)) return 1;
    return read_colour(o, style_colour_attribute(o), rgba) ? 1 : 0;
}

void PatcherComponent::selectionChanged(SelectedComponentSet &, t_symbol *)
{
    lastDuplicateRect = {};
    if (dragging) cordDrawingEnded = true;
    deleteScalingOverlay();
}

bool PatcherComponent::isLockedEdit() const
{
    return PatcherComponent_services_local::flag(patcher, "lockededit");
}

// A direct child under a pressed mouse keeps its present visibility, whether the others are being
// shown or hidden. A press on something nested inside a child does not count for that child.
void PatcherComponent::setChildrenVisible(juce::Component *parent, bool visible)
{
    if (!parent) return;
    auto &desktop = juce::Desktop::getInstance();
    for (juce::Component *child : parent->getChildren()) {
        bool pressed = false;
        for (int i = 0; i < desktop.getNumMouseSources(); ++i) {
            juce::MouseInputSource *source = desktop.getMouseSource(i);
            if (source && source->getCurrentModifiers().isAnyMouseButtonDown() &&
                source->getComponentUnderMouse() == child)
                pressed = true;
        }
        if (!pressed) child->setVisible(visible);
    }
}
